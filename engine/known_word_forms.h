#pragma once
// Whether a string is a word form of Russian: the forms of the Russian spelling dictionary
// and the words of the message catalogues the letter model learnt from. The letter model
// scores how Russian a string looks; a word this short ("окна", "метода") has readings of
// another chain one letter away ("плоб", "мерода") that look as Russian, and only a list of
// real words tells them apart.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/word_reader.h"

namespace lumar {

// A letter or two make a Russian word by chance too often ("€" read as "В", one string of
// two letters in six is a word): shorter words count as no word form either way.
inline constexpr std::size_t kKnownWordMinLetters = 3;
// And the longest the list holds: the longest word a sample holds whole.
inline constexpr std::size_t kKnownWordMaxLetters = kSampleWordMaxLength;

// A text of this many words or fewer gives the letter model too little to tell a word from
// another word its bytes also spell; the word list speaks there: a known form counts for a
// reading, and is accepted where the word test refuses it.
inline constexpr std::size_t kShortTextWords = 2;
// Up to this many words the letter model says little more: a line of the nearest languages
// in Russian letters alone reads as Russian to it, and the word list has the last word.
inline constexpr std::size_t kFewWordsForList = 5;

// A Windows-1251 word of Russian letters (look-alike Latin letters repaired, either case,
// "ё" as "е") that is a known word form; false for anything else, and for every word longer
// than the list holds. About one string in a hundred that is no word passes as one.
bool IsKnownWordForm(std::string_view word1251);

// A known word form the message catalogues the letter model learnt from use often ("всех",
// "базу", "файлу"): a text of a word or two is far more often one of them than a form only
// the dictionary holds ("всея", "паке"). About one string in a hundred that is no such form
// passes as one.
bool IsCommonWordForm(std::string_view word1251);

// Whether the list holds words of this many letters at all: longer ones are not known
// and not unknown either.
bool IsWordFormCovered(std::size_t letters);

// A known word form of kKnownWordMinLetters letters or more: what the word list says for a
// word of a short text.
bool IsListedWordForm(std::string_view word1251);

// A word of Russian letters alone (no look-alike repaired) of a length the list speaks for:
// kKnownWordMinLetters letters or more, and covered.
bool IsCoveredWord(std::string_view word1251);

// Whether at least half the words the list covers (IsCoveredWord) are Russian word forms
// (IsListedWordForm): what a text of a few words must show to be Russian.
bool MostlyKnownWords(const std::vector<std::string>& words1251);

// A Windows-1251 word that may well be a word of another Cyrillic language as it stands:
// Cyrillic letters alone, in the case of a word (small, capitalised or capitals), and no
// Russian word form: a letter of another Cyrillic alphabet ("данія"), a "ъ" where Russian
// never writes one (Bulgarian "бъде", "път"), or letters no Russian word has in that order
// (Ukrainian "даних").
bool MayBeWordOfAnotherLanguage(std::string_view word1251);

// Such a word that Russian cannot write at all: a letter of another Cyrillic alphabet, or a
// "ъ" where Russian never writes one ("къси", "данія").
bool WrittenAsAnotherLanguage(std::string_view word1251);

}  // namespace lumar
