// Escapes of programming languages on arbitrary lines: never crashes, never grows a line,
// leaves a line without a backslash alone, and any Unicode text written as "\uXXXX" escapes
// (surrogate pairs beyond the first plane) comes back as its UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "decoders/language_escapes.h"
#include "fuzz/fuzz_lines.h"

namespace {

std::string Utf16Escape(unsigned unit) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", unit & 0xFFFF);
  return buffer;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string out;
  for (const std::string& line : lumar::fuzz::SplitAtNewlines(bytes)) {
    const bool changed = lumar::DecodeEscapesLine(line, out);
    if (changed && out.size() >= line.size()) __builtin_trap();
    if (changed && line.find('\\') == std::string::npos) __builtin_trap();
  }
  // Three bytes at a time make one code point of the first seventeen planes.
  std::string escaped;
  std::string utf8;
  bool non_ascii = false;
  for (std::size_t k = 0; k + 3 <= size; k += 3) {
    char32_t c = (static_cast<char32_t>(data[k]) << 16 | static_cast<char32_t>(data[k + 1]) << 8 |
                  data[k + 2]) %
                 0x110000;
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) continue;
    non_ascii = non_ascii || c >= 0x80;
    if (c >= 0x10000) {
      escaped += Utf16Escape(0xD800 + ((c - 0x10000) >> 10));
      escaped += Utf16Escape(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      escaped += Utf16Escape(c);
    }
    AppendUtf8(c, utf8);
  }
  const bool changed = lumar::DecodeEscapesLine(escaped, out);
  if (changed != non_ascii || (changed && out != utf8)) __builtin_trap();
  return 0;
}
