#pragma once
// The words of a Unicode text as its readings are weighed: words end at ASCII signs, digits
// and spaces, which stay themselves in every reading, and only words with a non-ASCII
// character count. The sample of the choice and the line-by-line repair cut words alike.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reading_choice.h"
#include "engine/unicode_steps.h"  // IsRussianCodePoint

namespace lumar {

bool HasNonAsciiByte(std::string_view word);

// `utf8` (well-formed) as code points.
std::u32string Decoded(std::string_view utf8);

// Up to 300 words with non-ASCII characters from the beginning, the middle and the end, the
// three parts never overlapping. A short text gives all its words.
std::vector<std::u32string> DrawWords(std::string_view text);

// A line cut into its words as the sample cuts them.
std::vector<std::u32string_view> LineWords(std::u32string_view line);
// The same into `words` (emptied first), which keeps its room from line to line.
void LineWords(std::u32string_view line, std::vector<std::u32string_view>& words);

// The model's bits for one word (Windows-1251), its letter case counted: what puts a lost
// letter back.
double WordBits(std::string_view word1251);

// A sign that right text often holds between spaces.
bool StandsAloneInProse(char32_t c);

// The Russian words of one letter.
bool IsOneLetterWord(char32_t c);

// A letter of Latin (ASCII and the accented letters up to U+024F) or Cyrillic: what a
// reading that turns letters into signs takes away.
constexpr bool IsLetterOfSomeScript(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x0400 && c <= 0x04FF);
}

// A Russian capital as its small letter; any other character as it is.
constexpr char32_t LowerRussian(char32_t c) {
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
  if (c == 0x0401) return 0x0451;
  return c;
}

// The Russian letters of a sample in Windows-1251.
std::size_t RussianLetters(const ReadingCandidate& c);

}  // namespace lumar
