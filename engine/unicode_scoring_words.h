#pragma once
// A word of a Unicode reading in the form the letter model scores: Windows-1251 bytes,
// punctuation at its edges cut off.

#include <string>
#include <string_view>

namespace lumar {

// Stands for a character Windows-1251 lacks in a word to be scored: Windows-1251 has no
// character at 0x98, so it is never a letter.
inline constexpr char kNoWindowsByte = '\x98';

// The Windows-1251 form of a word for the scorer: characters Windows-1251 lacks become the
// byte 0x98 (no character, never a letter), and punctuation at either end is cut off. Given
// the same word in another reading of equal length (a code page read as another maps
// character for character), only what is punctuation in both is cut.
std::string ScoringWord(std::u32string_view word, std::u32string_view reference = {});
// The same, written into `out`: made for every word of every reading weighed, it reuses the
// room a buffer kept from word to word already has.
void ScoringWordInto(std::u32string_view word, std::u32string_view reference, std::string& out);

// The pieces of ScoringWord: the Windows-1251 bytes of a word (0x98 for what it lacks), and
// whether a byte is punctuation that may be cut from a word's edge.
std::string WindowsBytes(std::u32string_view word);
bool IsEdgePunctuation(unsigned char b);
// ScoringWord(word) would be empty: the word is punctuation only.
bool IsOnlyPunctuation(std::u32string_view word);
// ASCII letters alone once the punctuation at either end is cut off, with some of that
// punctuation not ASCII: a Latin word in quotes or dashes ("«left»").
bool IsLatinWordInSigns(std::u32string_view word);

}  // namespace lumar
