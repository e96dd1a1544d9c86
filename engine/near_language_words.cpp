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

}  // namespace

bool IsNearLanguageWord(std::u32string_view word) {
  while (!word.empty() && !IsRussianLetter(word.front())) word.remove_prefix(1);
  while (!word.empty() && !IsRussianLetter(word.back())) word.remove_suffix(1);
  if (word.empty() || !std::all_of(word.begin(), word.end(), IsRussianLetter)) return false;
  std::string bytes;
  bytes.reserve(word.size());
  for (const char32_t c : word) bytes.push_back(SmallWindowsByte(c));
  return std::binary_search(std::begin(kWords), std::end(kWords), std::string_view(bytes));
}

}  // namespace lumar
