// Quoted-printable and HTML stage on arbitrary lines, with both passes and with each alone:
// never crashes or hangs, never grows the text or its line count, and leaves text without
// any escape or markup character alone.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decoders/quoted_printable.h"

namespace {

lumar::TextLines SplitLines(std::string_view data) {
  lumar::TextLines lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = data.find('\n', start);
    lines.emplace_back(data.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

std::size_t TotalBytes(const lumar::TextLines& lines) {
  std::size_t n = 0;
  for (const auto& l : lines) n += l.size();
  return n;
}

// Escapes need "="; markup needs "<" or "&" (a carried tag only follows a match).
bool MayDecode(std::string_view data, bool quoted_printable, bool html) {
  if (quoted_printable && data.find('=') != std::string_view::npos) return true;
  return html && data.find_first_of("<&") != std::string_view::npos;
}

void Check(std::string_view data, const lumar::TextLines& input, bool quoted_printable, bool html) {
  lumar::TextLines text = input;
  const bool decoded = lumar::DecodeQuoted(text, quoted_printable, html);
  if (!decoded && text != input) __builtin_trap();
  if (text.size() > input.size()) __builtin_trap();
  if (TotalBytes(text) > TotalBytes(input)) __builtin_trap();
  if (decoded && !MayDecode(data, quoted_printable, html)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const lumar::TextLines input = SplitLines(bytes);
  Check(bytes, input, true, true);
  Check(bytes, input, true, false);
  Check(bytes, input, false, true);
  return 0;
}
