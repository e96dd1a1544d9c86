#pragma once
// The signs between the letters: chains that agree on the letters often disagree on the
// signs between them ("«" or a box-drawing piece), which the letter model cannot see.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/reading_choice.h"
#include "text/text_lines.h"

namespace lumar {

// The letters of a reading alone, case folded: readings that agree here differ only in
// case or in the signs between the letters.
std::string LettersOnly(const ReadingCandidate& reading);

// The letters of each reading, made the first time they are asked for: the choice by the
// signs and the check through full tables compare the same readings' letters.
class ReadingLetters {
 public:
  explicit ReadingLetters(const std::vector<ReadingCandidate>& readings)
      : readings_(readings), letters_(readings.size()) {}
  const std::string& Of(std::size_t reading);

 private:
  const std::vector<ReadingCandidate>& readings_;
  std::vector<std::optional<std::string>> letters_;
};

// True when every byte above ASCII the text holds comes out of the chain as a Russian
// letter or a sign Russian text uses: the reading that TypographicReading keeps whatever
// the other readings make of the signs.
bool ReadsTypographicSigns(const TextByteCounts& text, const Chain& chain);

// The chains of up to `steps` steps that change only signs: each byte above ASCII the text
// holds comes out as it stands or as a sign Russian text uses, and one at least changes. A
// text whose signs alone a wrong chain damaged ("«" read as "Х" glued to a word, "—" as "§")
// reads as Russian as it stands; one of these puts it right.
std::vector<Chain> SignRepairs(const TextByteCounts& text, int steps);

// The reading whose signs are those of Russian text is taken; when the readings differ in
// signs and none has such signs, none is taken. `best` is the model's choice.
std::optional<std::size_t> TypographicReading(const TextByteCounts& text,
                                              const std::vector<ThoroughCandidate>& chains,
                                              ReadingLetters& letters, const ReadingChoice& choice,
                                              std::size_t best);

}  // namespace lumar
