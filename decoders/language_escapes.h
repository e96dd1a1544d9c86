#pragma once
// The escapes of programming languages and data formats that hide non-ASCII text in strings:
// "\u041f" (JSON, Java, JavaScript, Python), "\u{41f}" (JavaScript, Rust, Swift), surrogate
// pairs "\ud83d\ude00", "\U0001F600", and byte escapes "\xcf" and "\317". Characters become
// their UTF-8 bytes, byte escapes the byte itself, and the text is then read like any other
// input.

#include <string>
#include <string_view>

#include "text/text_lines.h"

namespace lumar {

// A run is escapes that follow each other without a gap; only runs that stand for at least
// one non-ASCII character or byte are decoded, so "\n", "\"" and "\u0041" stay as written.
// A lone surrogate, an escape of the code 0 and "\\" (an escaped backslash) are no escapes
// here. Returns whether the line changed; `out` then holds it.
bool DecodeEscapesLine(std::string_view line, std::string& out);

// Every line, in place; whether any changed.
bool DecodeLanguageEscapes(TextLines& text);

}  // namespace lumar
