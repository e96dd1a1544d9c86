/*
 * Looks a word up in a fixed list, whether it comes as Unicode or as Windows-1251. Both entry
 * points strip what is no Russian letter from the edges, refuse a word that is then empty, too
 * long or mixed with other signs, fold it to small Windows-1251 letters in a stack buffer and ask
 * one shared hash table, built at the first lookup. Words are compared byte by byte, so the list
 * must be in small letters too.
 */
#include "engine/near_language_words.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace lumar {
namespace {

constexpr std::string_view kWords[] = {
#include "engine/near_language_words.inc"
};

// Worked out at compile time because it also sizes the stack buffers of both lookups, which their
// length checks keep from overflowing.
constexpr std::size_t LongestListed() {
  std::size_t longest = 0;
  for (const std::string_view word : kWords) longest = std::max(longest, word.size());
  return longest;
}
// A word longer than every listed one is not looked up.
constexpr std::size_t kLongestListed = LongestListed();

constexpr bool IsRussianLetter(char32_t c) {
  return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

// A small Russian letter in Windows-1251.
char SmallWindowsByte(char32_t c) {
  // "Ё" and "ё" lie outside the unbroken run of the other letters, in Unicode and in Windows-1251
  // alike.
  if (c == 0x0401 || c == 0x0451) return static_cast<char>(0xB8);
  // Expects a letter IsRussianLetter accepts: "Ж", U+0416, becomes U+0436 and then byte 0xE6.
  if (c < 0x0430) c += 0x20;
  return static_cast<char>(0xE0 + (c - 0x0430));
}

constexpr bool IsRussianByte(unsigned char b) {
  return b >= 0xC0 || b == 0xA8 || b == 0xB8;
}

// The listed words in a table of open addressing, made once: a word of a text is looked up
// in a probe or two instead of a binary search of string comparisons.
class ListedWords {
 public:
  // The size doubles from 16, so it stays a power of two, as the mask in Find needs, and at least
  // half the slots stay empty, which ends every probe.
  ListedWords() {
    while (slots_.size() < 2 * std::size(kWords)) slots_.resize(2 * slots_.size());
    for (const std::string_view word : kWords) {
      slots_[Find(word)] = word;
    }
  }

  bool Holds(std::string_view small1251) const { return !slots_[Find(small1251)].empty(); }

 private:
  // Gives the slot that holds the word, or the empty one where it would go, so filling and lookup
  // share it.
  std::size_t Find(std::string_view word) const {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : word) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(h ^ (h >> 29)) & mask;; i = (i + 1) & mask) {
      if (slots_[i].empty() || slots_[i] == word) return i;
    }
  }

  std::vector<std::string_view> slots_ = std::vector<std::string_view>(16);
};

const ListedWords& Listed() {
  static const ListedWords listed;
  return listed;
}

}  // namespace

bool IsNearLanguageWord1251(std::string_view word) {
  const auto russian = [](char c) { return IsRussianByte(static_cast<unsigned char>(c)); };
  while (!word.empty() && !russian(word.front())) word.remove_prefix(1);
  while (!word.empty() && !russian(word.back())) word.remove_suffix(1);
  if (word.empty() || word.size() > kLongestListed) return false;
  if (!std::all_of(word.begin(), word.end(), russian)) return false;
  std::array<char, kLongestListed> bytes;
  for (std::size_t k = 0; k < word.size(); ++k) {
    const auto b = static_cast<unsigned char>(word[k]);
    // "Ё" goes from 0xA8 to 0xB8 and a capital such as 0xC6 to 0xE6; small letters stay.
    bytes[k] = b == 0xA8 ? static_cast<char>(0xB8)
                         : static_cast<char>(b >= 0xC0 && b < 0xE0 ? b + 0x20 : b);
  }
  return Listed().Holds(std::string_view(bytes.data(), word.size()));
}

bool IsNearLanguageWord(std::u32string_view word) {
  while (!word.empty() && !IsRussianLetter(word.front())) word.remove_prefix(1);
  while (!word.empty() && !IsRussianLetter(word.back())) word.remove_suffix(1);
  if (word.empty() || word.size() > kLongestListed) return false;
  if (!std::all_of(word.begin(), word.end(), [](char32_t c) { return IsRussianLetter(c); }))
    return false;
  std::array<char, kLongestListed> bytes;
  for (std::size_t k = 0; k < word.size(); ++k) bytes[k] = SmallWindowsByte(word[k]);
  return Listed().Holds(std::string_view(bytes.data(), word.size()));
}

}  // namespace lumar
