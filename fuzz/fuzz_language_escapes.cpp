// Escapes of programming languages on arbitrary lines: never crashes, never grows a line,
// leaves a line without a backslash alone, and Russian letters written as "\uXXXX" escapes
// come back as their Windows-1251 bytes, while characters beyond the code page (surrogate
// pairs beyond the first plane among them) stay as written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "decoders/language_escapes.h"
#include "fuzz/fuzz_lines.h"
#include "text/charsets.h"
#include "text/written_form.h"

namespace {

std::string Utf16Escape(unsigned unit) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", unit & 0xFFFF);
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string out;
  for (const std::string& line : lumar::fuzz::SplitAtNewlines(bytes)) {
    const bool changed = lumar::DecodeEscapesLine(line, lumar::WrittenForm{true}, out);
    if (changed && out.size() >= line.size()) __builtin_trap();
    if (changed && line.find('\\') == std::string::npos) __builtin_trap();
  }
  // Two bytes at a time make one code point of the first plane, or a pair of surrogates.
  std::string escaped;
  std::string expected;
  bool decoded = false;
  for (std::size_t k = 0; k + 2 <= size; k += 2) {
    char32_t c = static_cast<char32_t>(data[k]) << 8 | data[k + 1];
    if (c < 0x80) c |= 0x400;  // no ASCII escapes: those are judged by their neighbours
    if (c >= 0xD800 && c <= 0xDFFF) {
      const std::string pair = Utf16Escape(0xD83D) + Utf16Escape(0xDE00 + (c & 0xFF));
      escaped += pair;
      expected += pair;
      continue;
    }
    const std::string escape = Utf16Escape(c);
    escaped += escape;
    lumar::Byte b = 0;
    if (lumar::UnicodeToCharset(lumar::Charset::kWindows1251, c, b)) {
      expected += static_cast<char>(b);
      decoded = true;
    } else {
      expected += escape;
    }
  }
  const bool changed = lumar::DecodeEscapesLine(
      escaped, lumar::WrittenForm{false, lumar::Charset::kWindows1251}, out);
  if (changed != decoded || (changed && out != expected)) __builtin_trap();
  return 0;
}
