#include "decoders/html.h"

#include <array>
#include <cstdint>
#include <optional>

#include "text/code_pages.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

constexpr std::size_t kMinReference = 7;  // "&#" digits ";" and room after it

struct Replacement {
  std::string_view pattern;  // upper case
  std::string_view output;
};

// The line-break tag gives LF then CR: the pane splits on either, so the pair ends the line.
constexpr std::array<Replacement, 4> kReplacements{{
    {"<BR>", "\n\r"},
    {"&NBSP;", " "},
    {"&QUOT;", "\""},
    {"&ACUTE;", "'"},
}};

bool StartsWithIgnoringCase(std::string_view text, std::string_view upper_pattern) {
  if (text.size() < upper_pattern.size()) return false;
  for (std::size_t i = 0; i < upper_pattern.size(); ++i) {
    if (RusUpCase(static_cast<Byte>(text[i])) != static_cast<Byte>(upper_pattern[i])) {
      return false;
    }
  }
  return true;
}

HtmlStep Matched(std::string output, std::size_t consumed) {
  return HtmlStep{std::move(output), consumed, true};
}

bool IsNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '+' || c == '-';
}

// Reads blanks, an optional sign and decimal digits as a 16-bit unsigned value; long digit
// runs wrap instead of overflowing.
std::optional<std::uint16_t> ReadReferenceNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  if (at == text.size()) return std::nullopt;
  std::uint32_t value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return std::nullopt;
    value = (value * 10 + static_cast<std::uint32_t>(c - '0')) & 0xFFFF;
  }
  if (negative) value = (0x10000 - value) & 0xFFFF;
  return static_cast<std::uint16_t>(value);
}

std::optional<HtmlStep> TryContinuedTag(std::string_view rest, bool& inside_tag) {
  if (!inside_tag) return std::nullopt;
  inside_tag = false;
  const std::size_t close = rest.find('>');
  const std::size_t open = rest.find('<');
  if (close != std::string_view::npos && open != std::string_view::npos && open < close) {
    return std::nullopt;  // a new tag starts before any ">": the old one is taken as ended
  }
  if (close != std::string_view::npos) return Matched({}, close + 1);
  return Matched({}, rest.size());
}

std::optional<HtmlStep> TryReplacement(std::string_view rest) {
  for (const auto& r : kReplacements) {
    if (StartsWithIgnoringCase(rest, r.pattern)) {
      return Matched(std::string(r.output), r.pattern.size());
    }
  }
  return std::nullopt;
}

// An "@" before the closing ">" means a mail address in angle brackets, not a tag. Only the
// first of the two matters, so the search stops there.
std::optional<HtmlStep> TryTag(std::string_view rest, bool& inside_tag) {
  if (rest.size() < 2 || rest[0] != '<') return std::nullopt;
  const std::size_t first = rest.find_first_of(">@", 1);
  if (first == std::string_view::npos) {
    inside_tag = true;
    return Matched({}, rest.size());
  }
  if (rest[first] == '>') return Matched({}, first + 1);
  return std::nullopt;
}

std::optional<HtmlStep> TryNumericReference(std::string_view rest) {
  if (rest.size() < kMinReference || rest.substr(0, 2) != "&#") return std::nullopt;
  // Only blanks, a sign and digits can stand before the ";" of a reference that reads as a
  // number, so the search ends at the first other character.
  std::size_t end = 2;
  while (end < rest.size() && IsNumberCharacter(rest[end])) ++end;
  if (end == rest.size() || rest[end] != ';') return std::nullopt;
  const auto number = ReadReferenceNumber(rest.substr(2, end - 2));
  if (!number) return std::nullopt;
  const char byte = *number <= 0xFF ? static_cast<char>(*number)
                                    : static_cast<char>(UnicodeToWindows1251OrQuestion(*number));
  return Matched(std::string(1, byte), end + 1);
}

}  // namespace

HtmlStep HtmlStepAt(std::string_view rest, bool& inside_tag) {
  if (rest.empty()) return HtmlStep{{}, 0, false};
  if (auto step = TryContinuedTag(rest, inside_tag)) return std::move(*step);
  if (auto step = TryReplacement(rest)) return std::move(*step);
  if (auto step = TryTag(rest, inside_tag)) return std::move(*step);
  if (auto step = TryNumericReference(rest)) return std::move(*step);
  return HtmlStep{std::string(1, rest[0]), 1, false};
}

}  // namespace lumar
