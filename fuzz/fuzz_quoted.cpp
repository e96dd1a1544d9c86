// Quoted-printable and HTML stage on arbitrary lines, with both passes and with each alone:
// never crashes or hangs, never grows the text or its line count, leaves text without any
// escape or markup character alone, and agrees line for line with the stage read the plain
// way (every group joined and scanned afresh, whatever was learnt from the groups before).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decoders/html.h"
#include "decoders/quoted_printable.h"
#include "fuzz/fuzz_lines.h"

namespace {

using lumar::fuzz::SplitAtNewlines;

std::size_t TotalBytes(const lumar::TextLines& lines) {
  std::size_t n = 0;
  for (const auto& l : lines) n += l.size();
  return n;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

lumar::TextLines PlainStage(const lumar::TextLines& lines, bool quoted_printable, bool html,
                            bool& result) {
  lumar::TextLines out;
  result = false;
  bool inside_tag = false;
  std::size_t first = 0;
  while (first < lines.size()) {
    std::string joined(Trim(lines[first]));
    std::size_t last = first;
    while (joined.size() >= 4 && joined.back() == '=') {
      joined.pop_back();
      if (last + 1 >= lines.size()) break;
      joined += Trim(lines[++last]);
    }
    if (html) {
      std::string converted;
      for (std::string_view rest = joined; !rest.empty();) {
        const lumar::HtmlStep step = lumar::HtmlStepAt(rest, inside_tag);
        converted += step.output;
        result = result || step.matched;
        rest.remove_prefix(step.consumed);
      }
      joined = converted;
    }
    const bool before = result;
    std::size_t escapes = 0;
    std::size_t plain = 0;
    std::string decoded = joined;
    if (quoted_printable) {
      decoded.clear();
      for (std::string_view rest = joined; !rest.empty();) {
        const lumar::QuotedPrintableStep step = lumar::QuotedPrintableStepAt(rest);
        decoded += step.output;
        ++(step.escape ? escapes : plain);
        rest.remove_prefix(step.consumed);
      }
    }
    if (escapes > plain / 2 || before) {
      result = true;
      out.push_back(decoded);
      first = last + 1;
    } else {
      out.push_back(lines[first]);
      ++first;
    }
  }
  return out;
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
  bool plain_result = false;
  if (PlainStage(input, quoted_printable, html, plain_result) != text) __builtin_trap();
  if (plain_result != decoded) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const lumar::TextLines input = SplitAtNewlines(bytes);
  Check(bytes, input, true, true);
  Check(bytes, input, true, false);
  Check(bytes, input, false, true);
  return 0;
}
