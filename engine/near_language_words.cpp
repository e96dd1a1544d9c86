#include "engine/near_language_words.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace lumar {
namespace {

constexpr std::string_view kWords[] = {
#include "engine/near_language_words.inc"
};

constexpr bool IsRussianLetter(char32_t c) {
  return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

// A small Russian letter in Windows-1251.
char SmallWindowsByte(char32_t c) {
  if (c == 0x0401 || c == 0x0451) return static_cast<char>(0xB8);
  if (c < 0x0430) c += 0x20;
  return static_cast<char>(0xE0 + (c - 0x0430));
}

constexpr bool IsRussianByte(unsigned char b) {
  return b >= 0xC0 || b == 0xA8 || b == 0xB8;
}

bool IsListed(std::string_view small1251) {
  return std::binary_search(std::begin(kWords), std::end(kWords), small1251);
}

}  // namespace

bool IsNearLanguageWord1251(std::string_view word) {
  const auto russian = [](char c) { return IsRussianByte(static_cast<unsigned char>(c)); };
  while (!word.empty() && !russian(word.front())) word.remove_prefix(1);
  while (!word.empty() && !russian(word.back())) word.remove_suffix(1);
  if (word.empty() || !std::all_of(word.begin(), word.end(), russian)) return false;
  std::string bytes(word);
  for (char& c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0xA8) c = static_cast<char>(0xB8);
    if (b >= 0xC0 && b < 0xE0) c = static_cast<char>(b + 0x20);
  }
  return IsListed(bytes);
}

bool IsNearLanguageWord(std::u32string_view word) {
  while (!word.empty() && !IsRussianLetter(word.front())) word.remove_prefix(1);
  while (!word.empty() && !IsRussianLetter(word.back())) word.remove_suffix(1);
  if (word.empty() || !std::all_of(word.begin(), word.end(), IsRussianLetter)) return false;
  std::string bytes;
  bytes.reserve(word.size());
  for (const char32_t c : word) bytes.push_back(SmallWindowsByte(c));
  return IsListed(bytes);
}

}  // namespace lumar
