// Encoded-words and extended parameter values on arbitrary lines: never crashes or hangs;
// spans come in order, inside the line and apart; a span with a problem carries no bytes; a
// line without "=?" or "*" has none; and arbitrary bytes written as a ?B? word, a ?Q? word
// or a parameter value come back exactly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decoders/encoded_words.h"
#include "fuzz/fuzz_lines.h"
#include "tests/support/base64_text.h"

namespace {

using lumar::EncodedProblem;
using lumar::EncodedSpan;
using lumar::EncodedWordKinds;

void CheckSpans(std::string_view line, EncodedWordKinds kinds) {
  const auto spans = lumar::FindEncodedSpans(line, kinds);
  if (!kinds.any() && !spans.empty()) __builtin_trap();
  const bool may_hold = line.find("=?") != std::string_view::npos ||
                        (kinds.quoted && line.find('*') != std::string_view::npos);
  if (!may_hold && !spans.empty()) __builtin_trap();
  std::size_t floor = 0;
  for (const EncodedSpan& span : spans) {
    if (span.begin < floor || span.end < span.begin || span.end > line.size()) __builtin_trap();
    if (span.problem != EncodedProblem::kNone && !span.bytes.empty()) __builtin_trap();
    if (span.bytes.size() > span.end - span.begin) __builtin_trap();
    if (span.charset.empty()) __builtin_trap();
    floor = span.end;
  }
}

using lumar::test::Base64;

std::string Escaped(std::string_view data, char mark) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : data) {
    const auto b = static_cast<unsigned char>(c);
    out += mark;
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

void CheckRoundTrip(const std::string& line, std::string_view data) {
  const auto spans = lumar::FindEncodedSpans(line, {});
  if (spans.size() != 1 || spans[0].problem != EncodedProblem::kNone || spans[0].bytes != data)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const lumar::TextLines lines = lumar::fuzz::SplitAtNewlines(bytes);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    for (const EncodedWordKinds kinds :
         {EncodedWordKinds{true, true}, EncodedWordKinds{true, false},
          EncodedWordKinds{false, true}}) {
      CheckSpans(lines[k], kinds);
      if (k + 1 < lines.size()) lumar::ContinuesEncodedWords(lines[k], lines[k + 1], kinds);
    }
  }
  CheckRoundTrip("Subject: =?utf-8?B?" + Base64(bytes) + "?= x", bytes);
  CheckRoundTrip("=?koi8-r?Q?" + Escaped(bytes, '=') + "?=", bytes);
  CheckRoundTrip("a; filename*=utf-8''" + Escaped(bytes, '%') + "; b", bytes);
  return 0;
}
