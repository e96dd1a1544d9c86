#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/letter_classes.h"

namespace lumar {

// The rule-based test of one Windows-1251 word: Cyrillic letters only (Latin look-alikes
// count as their Cyrillic twins), a normal case pattern, and none of the spelling rules of
// Russian broken. Pure; knows no dictionary.
bool IsRussianWord(std::string_view word);

// What one byte alone tells of every word that holds it. The test trims a word of the bytes
// that are a space or below (the no-break space reads as a space) and cuts it at the first
// inner one; every byte of what is left must be a Russian letter after the look-alike
// repair. So a word that holds a byte that is neither, and no space or below, is refused,
// wherever the byte stands: a caller that judges many words may refuse such a word at once.
constexpr bool MayTrimOrCutWord(Byte b) {
  return b == 0xA0 || RepairLookAlike(b) <= 0x20;
}
constexpr bool RefusesEveryWord(Byte b) {
  return !MayTrimOrCutWord(b) && !IsRussianLetter(RepairLookAlike(b));
}

// The two facts as bits of one table, for a caller that gathers them over a word's bytes
// as it converts them.
enum WordByteFact : std::uint8_t {
  kRefusesEveryWord = 1,
  kMayTrimOrCutWord = 2,
};
inline constexpr std::array<std::uint8_t, 256> kWordByteFacts = [] {
  std::array<std::uint8_t, 256> facts{};
  for (std::size_t b = 0; b < facts.size(); ++b) {
    if (RefusesEveryWord(static_cast<Byte>(b))) facts[b] |= kRefusesEveryWord;
    if (MayTrimOrCutWord(static_cast<Byte>(b))) facts[b] |= kMayTrimOrCutWord;
  }
  return facts;
}();
// The facts of a word's bytes, put together, that IsRussianWord refuses.
constexpr bool RefusedByItsBytes(std::uint8_t facts) {
  return (facts & (kRefusesEveryWord | kMayTrimOrCutWord)) == kRefusesEveryWord;
}

}  // namespace lumar
