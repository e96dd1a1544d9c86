#pragma once
// The words a reading is confirmed on: many more than the detection sample, and drawn from
// the beginning, the middle and the end of the text, so that a text whose first lines are
// a quotation, a signature or a table still shows what the rest of it is.

#include <cstddef>
#include <string>
#include <vector>

#include "text/text_lines.h"

namespace lumar {

inline constexpr std::size_t kConfirmationSampleSize = 300;

// How much of the stretches read the sample words make up: a French or German text read
// as Windows-1251 yields a few words such as "а" (from "à") and "за" (from "ça") among
// hundreds of Latin ones.
struct SampleCoverage {
  std::size_t words = 0;         // every word read (at least two characters, or a letter)
  std::size_t sample_words = 0;  // of which the sample would consider
};

// Up to `limit` words that the detection sample would consider (repeats and one-letter
// words included), in text order: all of them in a short text, otherwise a third from
// each of the beginning, the middle and the end.
std::vector<std::string> DrawConfirmationSample(const TextLines& lines,
                                                std::size_t limit = kConfirmationSampleSize,
                                                SampleCoverage* coverage = nullptr);

}  // namespace lumar
