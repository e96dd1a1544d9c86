/*
 * Turns runs of percent escapes into raw bytes: the reader here collects and judges one run, while
 * the shared splice loop finds the runs and copies the text around them.
 */
#include "decoders/percent_escapes.h"

#include "decoders/escape_runs.h"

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
  // Both digits must lie inside the line, so a cut "%D" at its end stays plain text.
  if (at + 2 >= line.size() || line[at] != '%') return kNotHex;
  const int high = HexValue(line[at + 1]);
  const int low = HexValue(line[at + 2]);
  if (high == kNotHex || low == kNotHex) return kNotHex;
  return high * 16 + low;
}

}  // namespace

bool DecodePercentLine(std::string_view line, std::string& out) {
  const auto read_run = [](std::string_view text, std::size_t k, std::string& run) {
    bool high = false;
    for (int byte = EscapeAt(text, k); byte != kNotHex; byte = EscapeAt(text, k)) {
      run += static_cast<char>(byte);
      high = high || byte >= 0x80;
      k += 3;
    }
    // One high byte keeps the whole run: "%20%D0" gives 0x20 and 0xD0. With no escape read, k is
    // unchanged, which tells the splice loop to step past a lone "%".
    return EscapeRun{k, high};
  };
  return SpliceEscapeRuns(line, '%', read_run, out);
}

// Lines are judged separately, so a run split across two lines counts as two runs.
bool DecodePercentEscapes(TextLines& text) {
  return DecodeEveryLine(
      text, [](std::string_view line, std::string& out) { return DecodePercentLine(line, out); });
}

}  // namespace lumar
