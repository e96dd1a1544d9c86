#include "decoders/language_escapes.h"

#include <cstddef>
#include <cstdint>

#include "decoders/escape_runs.h"

namespace lumar {
namespace {

constexpr int kNotDigit = -1;
constexpr char32_t kLastCodePoint = 0x10FFFF;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return kNotDigit;
}

// Exactly `count` hexadecimal digits at `at`; false when any is missing.
bool ReadHex(std::string_view line, std::size_t at, std::size_t count, char32_t& value) {
  if (at + count > line.size()) return false;
  value = 0;
  for (std::size_t k = at; k < at + count; ++k) {
    const int digit = HexValue(line[k]);
    if (digit == kNotDigit) return false;
    value = value * 16 + static_cast<char32_t>(digit);
  }
  return true;
}

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

struct Escape {
  std::size_t length = 0;  // 0: no escape at this backslash
  char32_t value = 0;
  bool is_byte = false;
};

Escape CodePoint(std::size_t length, char32_t value) {
  if (value == 0 || value > kLastCodePoint || IsHighSurrogate(value) || IsLowSurrogate(value))
    return {};
  return {length, value, false};
}

// "\u{41f}" and "\x{41f}": one to six digits in braces.
Escape BracedAt(std::string_view line, std::size_t at) {
  // At most six digits: the "}" is looked for no further, so that a line of "\u{" does
  // not take time by the square of its length.
  const std::size_t close = line.substr(0, at + 10).find('}', at + 3);
  if (line.substr(at + 2, 1) != "{" || close == std::string_view::npos || close == at + 3) {
    return {};
  }
  char32_t value = 0;
  if (!ReadHex(line, at + 3, close - at - 3, value)) return {};
  return CodePoint(close + 1 - at, value);
}

// "\uXXXX", a surrogate pair counting as one escape.
Escape Utf16At(std::string_view line, std::size_t at) {
  char32_t unit = 0;
  if (!ReadHex(line, at + 2, 4, unit)) return {};
  if (!IsHighSurrogate(unit)) return CodePoint(6, unit);
  char32_t low = 0;
  if (line.substr(at + 6, 2) != "\\u" || !ReadHex(line, at + 8, 4, low) || !IsLowSurrogate(low))
    return {};
  return CodePoint(12, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
}

Escape ByteAt(std::string_view line, std::size_t at) {
  char32_t value = 0;
  if (!ReadHex(line, at + 2, 2, value) || value == 0) return {};
  return {4, value, true};
}

// "\317": three octal digits, as C and gettext write the bytes of UTF-8 strings.
Escape OctalAt(std::string_view line, std::size_t at) {
  if (at + 4 > line.size()) return {};
  char32_t value = 0;
  for (std::size_t k = at + 1; k < at + 4; ++k) {
    if (line[k] < '0' || line[k] > '7') return {};
    value = value * 8 + static_cast<char32_t>(line[k] - '0');
  }
  if (value == 0 || value > 0xFF) return {};
  return {4, value, true};
}

Escape EscapeAt(std::string_view line, std::size_t at) {
  if (at + 1 >= line.size() || line[at] != '\\') return {};
  switch (line[at + 1]) {
    case 'u':
      return line.substr(at + 2, 1) == "{" ? BracedAt(line, at) : Utf16At(line, at);
    case 'U': {
      char32_t value = 0;
      return ReadHex(line, at + 2, 8, value) ? CodePoint(10, value) : Escape{};
    }
    case 'x':
      return line.substr(at + 2, 1) == "{" ? BracedAt(line, at) : ByteAt(line, at);
    default:
      return OctalAt(line, at);
  }
}

// Appends what the escape stands for; false for a character the code page lacks.
bool AppendEscaped(const Escape& escape, WrittenForm form, std::string& out) {
  if (!escape.is_byte) return WriteCharacter(form, escape.value, out);
  out += static_cast<char>(escape.value);
  return true;
}

}  // namespace

bool DecodeEscapesLine(std::string_view line, WrittenForm form, std::string& out) {
  const auto read_run = [form](std::string_view text, std::size_t k, std::string& run) {
    // An escaped backslash: what follows it is plain text.
    if (text.substr(k, 2) == "\\\\") return EscapeRun{k + 2, false};
    bool non_ascii = false;
    for (Escape escape = EscapeAt(text, k); escape.length != 0 && AppendEscaped(escape, form, run);
         escape = EscapeAt(text, k)) {
      non_ascii = non_ascii || escape.value >= 0x80;
      k += escape.length;
    }
    return EscapeRun{k, non_ascii};
  };
  return SpliceEscapeRuns(line, '\\', read_run, out);
}

bool DecodeLanguageEscapes(TextLines& text, WrittenForm form) {
  return DecodeEveryLine(text, [form](std::string_view line, std::string& out) {
    return DecodeEscapesLine(line, form, out);
  });
}

}  // namespace lumar
