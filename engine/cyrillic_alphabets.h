#pragma once
// The Cyrillic alphabets a right text may be written in, and whether a text as it stands is
// written as such a text is: every word of letters of one alphabet, in the case of a word
// (all small, all capitals, or a capital and small ones), signs only where prose puts them.
// A reading that undoes a misreading of such a text rests on the letter model alone, which
// knows Russian and cannot tell a right word of another language ("Џерси", "тып") from a
// misread Russian one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumar {

// Bit k stands for the k-th of Russian, Ukrainian, Belarusian, Bulgarian, Serbian,
// Macedonian, Kazakh.
using Alphabets = std::uint8_t;
inline constexpr Alphabets kRussianAlphabet = 1;

// The alphabets each holding every letter of `words`, when every word that holds a letter
// is written as right text writes it (Latin-only words aside) and the quotes that open in
// `words` and in the `signs` standing alone between them are closed there; 0 when some
// word is not, or no word holds a Cyrillic letter.
Alphabets WellFormedAlphabets(const std::vector<std::u32string>& words,
                              const std::vector<std::u32string>& signs = {});

// The Cyrillic letters of `words` that Russian lacks, as the first letter of a word and
// further inside one. A code page read as another puts them at the start of words only,
// where it misread a capital ("Џриведите"); right text of their language also inside words.
struct OtherLetters {
  std::size_t first = 0;
  std::size_t inside = 0;
};
OtherLetters CountOtherLetters(const std::vector<std::u32string>& words);

// Signs prose puts before a word ("«", "„", "“"...) and after it ("»", "“", "…", a dash...).
bool IsOpeningSign(char32_t c);
bool IsClosingSign(char32_t c);

// True when `word` holds a letter and is not written as right text writes a word: a sign inside it
// or at the wrong edge (opening signs go before the letters, closing ones after, an apostrophe
// between two), Latin and Cyrillic letters together, letters of no one alphabet, or a
// capital after a small letter (or a small one after capitals).
bool IsMalformedWord(std::u32string_view word);

}  // namespace lumar
