#pragma once
// The signs between the letters: chains that agree on the letters often disagree on the
// signs between them ("«" or a box-drawing piece), which the letter model cannot see.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/reading_choice.h"

namespace lumar {

// The letters of a reading alone, case folded: readings that agree here differ only in
// case or in the signs between the letters.
std::string LettersOnly(const ReadingCandidate& reading);

// The reading whose signs are those of Russian text is taken; when the readings differ in
// signs and none has such signs, none is taken. `best` is the model's choice.
std::optional<std::size_t> TypographicReading(const TextLines& text,
                                              const std::vector<ThoroughCandidate>& chains,
                                              const std::vector<ReadingCandidate>& readings,
                                              const ReadingChoice& choice, std::size_t best);

}  // namespace lumar
