#pragma once
// The escapes of programming languages and data formats that hide non-ASCII text in strings:
// "\u041f" (JSON, Java, JavaScript, Python), "\u{41f}" (JavaScript, Rust, Swift), surrogate
// pairs "\ud83d\ude00", "\U0001F600", and byte escapes "\xcf" and "\317". An escaped
// character is written as the text is read (UTF-8, or its 8-bit code page); a byte escape
// becomes the byte itself, and the text is then read like any other input.

#include <string>
#include <string_view>

#include "text/text_lines.h"
#include "text/written_form.h"

namespace lumar {

// A run is escapes that follow each other without a gap; only runs that stand for at least
// one non-ASCII character or byte are decoded, so "\n", "\"" and "\u0041" stay as written.
// A character the code page lacks ends a run and stays as written, and so do a lone
// surrogate, an escape of the code 0 and "\\" (an escaped backslash). Returns whether the
// line changed; `out` then holds it.
bool DecodeEscapesLine(std::string_view line, WrittenForm form, std::string& out);

// Every line, in place; whether any changed.
bool DecodeLanguageEscapes(TextLines& text, WrittenForm form);

}  // namespace lumar
