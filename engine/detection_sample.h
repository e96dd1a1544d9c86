#pragma once
// The words detection scores: up to 25 Cyrillic words drawn from the working text,
// preferring different words and words of more than one letter.

#include <string>
#include <string_view>
#include <vector>

#include "engine/word_reader.h"

namespace lumar {

// A word with at least one byte 0x80..0xFF, at most kSampleWordMaxLength characters, and no byte
// below 0x80 other than the Latin letters that look like Cyrillic ones.
bool IsSampleWord(std::string_view word);

// A word that would be a sample word but for its length.
bool IsLongSampleWord(std::string_view word);

// Reads words until the sample is settled or the text ends.
std::vector<std::string> DrawSample(WordReader& reader);

// For a text whose every word is too long for the sample ("суперпользователем" alone): up
// to 25 of those words, each cut to the kSampleWordMaxLength characters a sample word holds. The
// word test judges letters and their neighbours, so the beginning of a Russian word passes it as
// the word does. An empty list when the text has none.
std::vector<std::string> DrawLongWordSample(WordReader& reader);

}  // namespace lumar
