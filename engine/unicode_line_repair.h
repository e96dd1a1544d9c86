#pragma once
// The chosen reading of a Unicode text applied line by line: each line takes the steps back
// as far as they go and only when it then reads at least as well; a text that would be left
// half repaired is no repair to claim.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/reading_choice.h"
#include "engine/unicode_readings.h"

namespace lumar {

struct RepairedLines {
  std::string text;  // UTF-8; every byte of a line not repaired as it came, line ends too
  std::size_t lines_repaired = 0;
};

// `text` (well-formed UTF-8, lines ending at LF) after `steps`; nullopt when no line took
// them, when some line would stay misread, or when a line's repair makes a word written
// right as it stands malformed (IsMalformedWord): the text is then no repair to claim.
// `memo`, when given, holds the facts of the words the choice weighed already.
std::optional<RepairedLines> RepairLines(std::string_view text, const UnicodeSteps& steps,
                                         WordFactsMemo* memo = nullptr);

}  // namespace lumar
