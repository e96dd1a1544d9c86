#include "text/line_conversion.h"

#include <algorithm>
#include <cstring>

namespace lumar {
namespace {

// Converts `run` (no line-break byte in it) to `put`; returns the bytes written.
std::size_t ConvertRun(std::string_view run, const ByteConversion& conversion, char* put) {
  if (conversion.utf8 != nullptr) return conversion.utf8->Encode(run, put);
  TranslateBytes(*conversion.table, run.data(), run.size(), put);
  return run.size();
}

// The position of the next `byte` at or after `from`, or the size when there is none.
std::size_t Next(std::string_view text, std::size_t from, char byte) {
  const void* found = std::memchr(text.data() + from, byte, text.size() - from);
  return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                          : text.size();
}

}  // namespace

std::size_t MaxConvertedLines(std::size_t size, const ByteConversion& conversion,
                              std::string_view line_end) {
  // A byte becomes at most its longest form, a line-end byte at most the whole line end.
  const std::size_t per_byte = conversion.utf8 != nullptr ? Utf8Encoder::MaxOutput(1) : 1;
  return size * std::max(per_byte, line_end.size());
}

std::size_t ConvertLines(std::string_view piece, const ByteConversion& conversion,
                         std::string_view line_end, char* out) {
  // LF line ends that stay LF need no work of their own (the tables leave ASCII alone), so
  // a piece without CR converts in one call.
  std::size_t next_cr = Next(piece, 0, '\r');
  if (line_end == "\n" && next_cr == piece.size()) return ConvertRun(piece, conversion, out);
  char* put = out;
  // Each of the two searches goes over the piece once: a position is searched again only
  // once the walk has passed it.
  std::size_t next_lf = Next(piece, 0, '\n');
  std::size_t at = 0;
  while (at < piece.size()) {
    if (next_lf < at) next_lf = Next(piece, at, '\n');
    if (next_cr < at) next_cr = Next(piece, at, '\r');
    const std::size_t end = std::min(next_lf, next_cr);
    put += ConvertRun(piece.substr(at, end - at), conversion, put);
    if (end == piece.size()) break;
    std::memcpy(put, line_end.data(), line_end.size());
    put += line_end.size();
    const bool crlf = piece[end] == '\r' && end + 1 < piece.size() && piece[end + 1] == '\n';
    at = end + (crlf ? 2 : 1);
  }
  return static_cast<std::size_t>(put - out);
}

void AppendConvertedLines(std::string_view piece, const ByteConversion& conversion,
                          std::string_view line_end, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + MaxConvertedLines(piece.size(), conversion, line_end));
  out.resize(start + ConvertLines(piece, conversion, line_end, out.data() + start));
}

}  // namespace lumar
