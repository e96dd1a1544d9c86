#pragma once
// The letter classes of the word reader and the Russian word test: membership sets over
// the 256 byte values (Windows-1251), tested in constant time.

#include <array>
#include <string_view>

#include "text/code_pages.h"

namespace lumar {

using ByteSet = std::array<bool, 256>;
using ByteMap = std::array<Byte, 256>;

namespace letter_class_detail {

constexpr ByteSet SetOf(std::string_view members) {
  ByteSet set{};
  for (char c : members) set[static_cast<Byte>(c)] = true;
  return set;
}

constexpr ByteSet SetOfRange(Byte first, Byte last) {
  ByteSet set{};
  for (int b = first; b <= last; ++b) set[static_cast<std::size_t>(b)] = true;
  return set;
}

constexpr ByteSet Union(const ByteSet& a, const ByteSet& b) {
  ByteSet set{};
  for (std::size_t i = 0; i < set.size(); ++i) set[i] = a[i] || b[i];
  return set;
}

// Printable ASCII that is neither letter nor digit ends a word, except the grave accent;
// high bytes never do, as the reader runs before the code page is known.
constexpr ByteSet MakeSeparators() {
  ByteSet set = SetOf("\x09\x0A\x0D\x20");
  set = Union(set, SetOfRange(0x21, 0x2F));
  set = Union(set, SetOfRange(0x3A, 0x40));
  set = Union(set, SetOfRange(0x5B, 0x5F));
  return Union(set, SetOfRange(0x7B, 0x7E));
}

// Latin letters typed for the Cyrillic ones they look like, position for position.
inline constexpr std::string_view kLookAlikeLatin = "ABCHKMOPTXEacopxye";
inline constexpr std::string_view kLookAlikeCyrillic =
    "\xC0\xC2\xD1\xCD\xCA\xCC\xCE\xD0\xD2\xD5\xC5\xE0\xF1\xEE\xF0\xF5\xF3\xE5";

constexpr ByteMap MakeLookAlikeRepair() {
  ByteMap map{};
  for (std::size_t b = 0; b < map.size(); ++b) map[b] = static_cast<Byte>(b);
  for (std::size_t i = 0; i < kLookAlikeLatin.size(); ++i) {
    map[static_cast<Byte>(kLookAlikeLatin[i])] = static_cast<Byte>(kLookAlikeCyrillic[i]);
  }
  return map;
}

}  // namespace letter_class_detail

inline constexpr ByteSet kSeparators = letter_class_detail::MakeSeparators();
// Ё and А..Я.
inline constexpr ByteSet kUpperLetters = letter_class_detail::Union(
    letter_class_detail::SetOf("\xA8"), letter_class_detail::SetOfRange(0xC0, 0xDF));
// ё and а..я.
inline constexpr ByteSet kLowerLetters = letter_class_detail::Union(
    letter_class_detail::SetOf("\xB8"), letter_class_detail::SetOfRange(0xE0, 0xFF));
// Upper case only: the rules test the upper-cased word. Ё А Е И О У Ы Э Ю Я.
inline constexpr ByteSet kVowels =
    letter_class_detail::SetOf("\xA8\xC0\xC5\xC8\xCE\xD3\xDB\xDD\xDE\xDF");
// А В Г Д Ж И К О С Т У Я.
inline constexpr ByteSet kSingleLetterWords =
    letter_class_detail::SetOf("\xC0\xC2\xC3\xC4\xC6\xC8\xCA\xCE\xD1\xD2\xD3\xDF");
// Ъ Ы Ь.
inline constexpr ByteSet kCannotBeginWord = letter_class_detail::SetOf("\xDA\xDB\xDC");
inline constexpr ByteMap kLookAlikeRepair = letter_class_detail::MakeLookAlikeRepair();
// The letters of the other Cyrillic alphabets Windows-1251 holds (Ukrainian, Belarusian,
// Serbian, Macedonian), capitals and small letters: Ђ Ѓ Љ Њ Ќ Ћ Џ Ў Ј Ґ Є Ї І Ѕ.
inline constexpr ByteSet kOtherCyrillicCapitals =
    letter_class_detail::SetOf("\x80\x81\x8A\x8C\x8D\x8E\x8F\xA1\xA3\xA5\xAA\xAF\xB2\xBD");
inline constexpr ByteSet kOtherCyrillicSmall =
    letter_class_detail::SetOf("\x83\x90\x9A\x9C\x9D\x9E\x9F\xA2\xB3\xB4\xBA\xBC\xBE\xBF");

constexpr bool IsSeparator(Byte b) {
  return kSeparators[b];
}
constexpr bool IsUpperLetter(Byte b) {
  return kUpperLetters[b];
}
constexpr bool IsLowerLetter(Byte b) {
  return kLowerLetters[b];
}
constexpr bool IsRussianLetter(Byte b) {
  return kUpperLetters[b] || kLowerLetters[b];
}
constexpr bool IsOtherCyrillicCapital(Byte b) {
  return kOtherCyrillicCapitals[b];
}
constexpr bool IsOtherCyrillicLetter(Byte b) {
  return kOtherCyrillicCapitals[b] || kOtherCyrillicSmall[b];
}
constexpr bool IsVowel(Byte b) {
  return kVowels[b];
}
constexpr bool IsSingleLetterWord(Byte b) {
  return kSingleLetterWords[b];
}
constexpr bool CannotBeginWord(Byte b) {
  return kCannotBeginWord[b];
}
constexpr Byte RepairLookAlike(Byte b) {
  return kLookAlikeRepair[b];
}
// A cheap pre-filter for detection: could this byte be a letter of a Russian word?
constexpr bool IsLetterAfterRepair(Byte b) {
  return IsRussianLetter(RepairLookAlike(b));
}

}  // namespace lumar
