#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "text/code_pages.h"
#include "text/text_lines.h"

namespace lumar {

// Code points below 256 give their own byte, U+0400..U+045F their Windows-1251 byte (0 for
// the four letters Windows-1251 lacks), anything else "?".
Byte CodePointToWindows(std::uint16_t code_point);

// UTF-8 into Windows-1251. Fails (out emptied) only when a sequence decodes to the byte 0.
// The output is never longer than the input. `out` may not alias `in`; its capacity is
// reused, so a caller that keeps one string decodes without allocating.
bool Utf8Decode(std::string_view in, std::string& out);

// As Utf8Decode, and true only when the multi-byte sequences cover more than half of the
// input's bytes.
bool Utf8TryDecode(std::string_view in, std::string& out);

// Whether the line stage below takes the line for UTF-8; `decoded` then holds its form.
bool IsUtf8Line(std::string_view line, std::string& decoded);

// Replaces the lines that look like UTF-8 by their decoded form; whether any was.
bool DecodeUtf8Lines(TextLines& text);

}  // namespace lumar
