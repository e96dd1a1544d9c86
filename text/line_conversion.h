#pragma once
// A piece of text converted byte by byte and written with the chosen line end, in one pass
// into one buffer: what splitting it into lines, converting each line and writing each one
// followed by the line end gives, without a string per line.

#include <cstddef>
#include <string>
#include <string_view>

#include "text/byte_translation.h"
#include "text/utf8_encoder.h"

namespace lumar {

// How the bytes of the lines are written: through a table (8-bit out), or through an
// encoder that folds the table in (UTF-8 out) when there is one.
struct ByteConversion {
  const ByteTable256* table = nullptr;
  const Utf8Encoder* utf8 = nullptr;
};

// The most bytes ConvertLines writes for `size` input bytes.
std::size_t MaxConvertedLines(std::size_t size, const ByteConversion& conversion,
                              std::string_view line_end);

// Writes `piece` at `out` (room for MaxConvertedLines bytes) with its bytes converted and
// each of its line ends (CR LF, a lone LF, a lone CR; LF CR is two) written as `line_end`;
// returns the bytes written. Bytes after the last line end are converted and written
// without one: whether the text's last line gets a line end is the caller's choice. The
// piece holds no NUL (the text ends there).
std::size_t ConvertLines(std::string_view piece, const ByteConversion& conversion,
                         std::string_view line_end, char* out);

// The same, appended to a string.
void AppendConvertedLines(std::string_view piece, const ByteConversion& conversion,
                          std::string_view line_end, std::string& out);

}  // namespace lumar
