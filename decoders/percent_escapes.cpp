#include "decoders/percent_escapes.h"

namespace lumar {
namespace {

constexpr int kNotHex = -1;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return kNotHex;
}

// The byte of the escape at `at`, or kNotHex when there is none.
int EscapeAt(std::string_view line, std::size_t at) {
  if (at + 2 >= line.size() || line[at] != '%') return kNotHex;
  const int high = HexValue(line[at + 1]);
  const int low = HexValue(line[at + 2]);
  if (high == kNotHex || low == kNotHex) return kNotHex;
  return high * 16 + low;
}

}  // namespace

bool DecodePercentLine(std::string_view line, std::string& out) {
  bool changed = false;
  std::string run;
  std::size_t copied = 0;  // line[copied, ...) is not yet in out
  for (std::size_t k = line.find('%'); k != std::string_view::npos; k = line.find('%', k)) {
    const std::size_t run_begin = k;
    bool high = false;
    run.clear();
    for (int byte = EscapeAt(line, k); byte != kNotHex; byte = EscapeAt(line, k)) {
      run += static_cast<char>(byte);
      high = high || byte >= 0x80;
      k += 3;
    }
    if (k == run_begin) {
      ++k;
      continue;
    }
    if (!high) continue;
    if (!changed) out.clear();
    changed = true;
    out.append(line.substr(copied, run_begin - copied));
    out += run;
    copied = k;
  }
  if (changed) out.append(line.substr(copied));
  return changed;
}

bool DecodePercentEscapes(TextLines& text) {
  bool any = false;
  std::string decoded;
  for (auto& line : text) {
    if (!DecodePercentLine(line, decoded)) continue;
    line.swap(decoded);
    any = true;
  }
  return any;
}

}  // namespace lumar
