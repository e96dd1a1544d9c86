#pragma once
// Fuzz input as the working text: every LF ends a line, and what follows the last LF is a
// line too (empty or not), so any byte string, line breaks included, becomes some text.

#include <cstddef>
#include <string_view>

#include "text/text_lines.h"

namespace lumar::fuzz {

inline TextLines SplitAtNewlines(std::string_view input) {
  TextLines lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= input.size(); ++i) {
    if (i == input.size() || input[i] == '\n') {
      lines.emplace_back(input.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

}  // namespace lumar::fuzz
