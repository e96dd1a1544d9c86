#pragma once
// How outside text (a file's bytes, the clipboard's 8-bit text) becomes lines and back.
// Nothing is converted: bytes stay bytes.

#include <string>
#include <string_view>

#include "text/text_lines.h"

namespace lumar {

// The text ends at its first NUL; lines end at CR LF, a lone LF or a lone CR (LF CR is two
// line ends); a line end at the very end adds no empty line.
TextLines SplitIntoLines(std::string_view text);

// Where a piece of the text that starts at or before `from` may end so that splitting the
// pieces gives the lines of the whole: just after the first line end at or beyond `from`
// (never between the CR and the LF of one line end), or the end of the text.
std::size_t LineEndAfter(std::string_view text, std::size_t from);

// True when SplitIntoLines would drop bytes after a NUL.
bool HasNulByte(std::string_view text);

// Every line followed by CR LF: an empty list gives an empty text.
std::string JoinWithCrLf(const TextLines& lines);

// The text pane's rule for a line that holds line-break bytes: CR LF, LF CR, a lone LF and
// a lone CR are each one break. Lines without breaks are passed through unchanged.
TextLines SplitPaneLines(const TextLines& lines);
// The same, taking the lines over: a text without line-break bytes is passed on as it is.
TextLines SplitPaneLines(TextLines&& lines);
bool HasLineBreak(std::string_view line);

}  // namespace lumar
