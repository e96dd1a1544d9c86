// Percent escapes on arbitrary lines: never crashes, never grows a line, leaves a line without
// "%" alone, and arbitrary bytes written as escapes come back exactly (or stay escaped when
// none of them is above ASCII).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decoders/percent_escapes.h"
#include "fuzz/fuzz_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string out;
  for (const std::string& line : lumar::fuzz::SplitAtNewlines(bytes)) {
    const bool changed = lumar::DecodePercentLine(line, out);
    if (changed && out.size() >= line.size()) __builtin_trap();
    if (changed && line.find('%') == std::string::npos) __builtin_trap();
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  bool high = false;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    high = high || b >= 0x80;
    escaped += '%';
    escaped += kHex[b >> 4];
    escaped += kHex[b & 15];
  }
  const bool changed = lumar::DecodePercentLine(escaped, out);
  if (changed != high || (changed && out != bytes)) __builtin_trap();
  return 0;
}
