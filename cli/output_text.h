#pragma once
// How the converted lines leave the program: the line ends chosen and the bytes written
// (Windows-1251 or code page bytes as they are, or UTF-8).

#include <string>
#include <string_view>

#include "cli/file_io.h"
#include "cli/options.h"
#include "text/text_lines.h"

namespace lumar::cli {

// auto: the input's first line end (CR LF, LF or a lone CR); LF when it has none. Only the text
// before a NUL counts, as for the lines themselves.
std::string_view ChooseLineEnd(EolChoice choice, std::string_view input);

// Every line followed by the line end (the last one only with end_last_line), appended to
// `out`; as UTF-8 when asked (the lines then hold Windows-1251).
void AppendLines(const TextLines& lines, std::string_view line_end, bool as_utf8, std::string& out,
                 bool end_last_line = true);

// Every line followed by the line end (the last one only with end_last_line), in pieces
// of about a megabyte; as UTF-8 when asked (the lines then hold Windows-1251). False when
// the writer fails.
bool WriteLines(const TextLines& lines, std::string_view line_end, bool as_utf8,
                const ChunkWriter& write, bool end_last_line = true);

}  // namespace lumar::cli
