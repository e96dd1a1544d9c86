#pragma once
// A letter model of Russian: how likely each letter is after the two before it, the word's
// boundaries counted as letters. The word test only asks whether a string breaks a
// spelling rule; many strings of chance letters break none, but they are far less likely
// under the model than real words. Learnt from Russian message catalogues and the
// dictionaries (scripts/train_russian_model.py builds the table).

#include <cstddef>
#include <string_view>

namespace lumar {

// What a character that is not a Russian letter costs, in log2 chance: a letter of another
// alphabet or a control character much, and breaks the word there; a quote, a dash, a sign
// or a digit about as much as an ordinary letter, and breaks the word there too.
// Look-alike Latin letters count as their Cyrillic twins.
inline constexpr double kForeignCharacterBits = -16.0;
inline constexpr double kNeutralCharacterBits = -4.0;

// A separator inside a word (the hyphen of "по-своему", the full stop of "чаю.") ends one
// word for the model and begins another, at no cost of its own.
// The quotes, dashes, signs and digits of Windows-1251 text that stand beside words.
bool IsNeutralCharacter(char c);

// The word without the neutral characters at its ends (a quote or a dash glued to it); a
// word of them alone is no word.
std::string_view WithoutNeutralEnds(std::string_view word);

// A quote or the ellipsis at an edge of the word's letters (not between two letters), on its
// own side: "»", "”" and "…" after something, "«" and "„" before something, "“" either way.
// It clings to the word as punctuation ("s»не", "палки»,"); a sign between two letters, or
// on the wrong side ("»ерусалим"), is most likely a misread letter. The model charges it as
// punctuation, and it breaks no word.
bool ClingsToLetters(std::string_view word1251, std::size_t i);

struct WordModelScore {
  double bits = 0;  // sum of log2 chances, never positive
  // Letters + 1: the closing boundary is predicted too. A sign of print standing alone
  // ("—", "№") counts as a letter there, as a word of one letter would.
  int trigrams = 0;
};

// Case does not matter; a Windows-1251 word.
WordModelScore ScoreWordLetters(std::string_view word1251);

// Mean log2 chance per trigram (boundaries included); higher is more Russian. An empty word
// scores kForeignCharacterBits.
double RussianWordScore(std::string_view word1251);

}  // namespace lumar
