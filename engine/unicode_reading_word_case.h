#pragma once
// The case of a word's first "я" between twin readings. Windows-1251 and Mac Cyrillic differ
// in the case of one letter alone: byte 0xDF is "Я" in the one and "я" in the other. Twin
// readings between the two of a text whose only such letter begins a word ("название языка"
// against "название Языка", "в Ярославле" against "в ярославле") hold the same letters and
// the same signs; inside a sentence the spelling dictionary tells them apart, which writes
// names with their capital and every other word small.

#include <string_view>
#include <vector>

#include "engine/unicode_sample_readings.h"

namespace lumar {

enum class DictionaryCase { kUnknown, kSmall, kCapital };

// The case the Russian spelling dictionary writes a word beginning with "я" or "Я" in
// (either case given, the rest small letters): small for "языка", a capital for "Ярославле";
// kUnknown for a word it holds both ways ("Яков", "яков") or not at all.
DictionaryCase CaseTheDictionaryWrites(std::u32string_view word);

// Each reading's `words_in_dictionary_case`: the words of the sample that readings write
// with "я" and "Я" alike otherwise, that the dictionary writes in one case, and that stand
// inside a sentence wherever the text holds them (after a small letter on the same line, a
// comma between at most), written by this reading in the dictionary's case. At the start of
// a line or after a sentence's end either case is right.
void CountWordsInDictionaryCase(std::string_view utf8, std::vector<SampleReading>& readings);

}  // namespace lumar
