#pragma once
// Percent escapes, the form of non-ASCII text in URLs ("wiki/%D0%9F%D1%80%D0%B8"): each run
// of escapes becomes the bytes it stands for, to be read like any other input.

#include <string>
#include <string_view>

#include "text/text_lines.h"

namespace lumar {

// A run is "%" and two hexadecimal digits, repeated without a gap. Only runs that stand for
// at least one byte of 0x80 or above are decoded, so a URL whose escapes are all ASCII
// ("%20", "%2F") keeps its meaning. Returns whether the line changed; `out` then holds it.
bool DecodePercentLine(std::string_view line, std::string& out);

// Every line, in place; whether any changed.
bool DecodePercentEscapes(TextLines& text);

}  // namespace lumar
