// Base64 stage on arbitrary lines: never crashes, never grows the text, and leaves plain
// lines whole and in order.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decoders/base64.h"
#include "fuzz/fuzz_lines.h"

namespace {

using lumar::fuzz::SplitAtNewlines;

bool InAlphabetOrPad(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/' || c == '=';
}

// A line that could ever be read as Base64, whatever came before it.
bool MayBeBase64(std::string_view line) {
  if (line.size() < 4 || line.size() > 76 || line.size() % 4 != 0) return false;
  for (const char c : line) {
    if (!InAlphabetOrPad(c)) return false;
  }
  return true;
}

std::size_t TotalBytes(const lumar::TextLines& lines) {
  std::size_t n = 0;
  for (const auto& l : lines) n += l.size();
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const lumar::TextLines input =
      SplitAtNewlines(std::string_view(reinterpret_cast<const char*>(data), size));
  lumar::TextLines text = input;
  const bool decoded = lumar::DecodeBase64(text);

  if (!decoded && text != input) __builtin_trap();
  if (TotalBytes(text) > TotalBytes(input)) __builtin_trap();

  bool any_candidate = false;
  std::size_t next = 0;  // plain lines must come out whole, in order
  for (const auto& line : input) {
    if (MayBeBase64(line)) {
      any_candidate = true;
      continue;
    }
    while (next < text.size() && text[next] != line) ++next;
    if (next == text.size()) __builtin_trap();
    ++next;
  }
  if (!any_candidate && decoded) __builtin_trap();
  return 0;
}
