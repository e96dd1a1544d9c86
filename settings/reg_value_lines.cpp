/*
 * Turns one value line of the registry text into a RegistryValue and back. ParseValueLine takes
 * the name off the front and hands what follows the "=" to ParseData, which chooses by prefix
 * between deletion, quoted text, number and hex bytes. FormatValue goes the other way and falls
 * back to hex for whatever has no shorter form. Names and texts are Windows-1251 in memory, UTF-8
 * between quotes and UTF-16LE in hex. Reading expects continued hex lines already joined, which
 * ParseRegistryText does with the help of IsHexValueLine, while writing splits them here.
 */
#include "settings/reg_value_lines.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "settings/utf16.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

// Tested after a byte and its comma are added, so lines run slightly over: a continuation line
// holds 2 blanks and 25 bytes of 3 characters, 77 in all, before its backslash.
constexpr std::size_t kHexLineWidth = 76;
constexpr char kHexDigits[] = "0123456789abcdef";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted text starting at s[0] == '"'; the registry editor escapes only \ and ". Any
// other backslash is kept as it stands, as a hand-written path would need.
std::optional<std::string> ParseQuoted(std::string_view& s) {
  // On success s is moved past the closing quote, so the caller goes on with what follows; on
  // failure s stays as it was.
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string utf8;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return Utf8ToWindows1251(utf8);
    }
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      // Stepping over the escaped character here keeps an escaped quote from ending the text.
      utf8.push_back(s[++i]);
    } else {
      utf8.push_back(c);
    }
  }
  return std::nullopt;
}

// Reads pairs of digits parted by commas, with blanks allowed around the commas: "0a, ff" gives
// two bytes. An empty list is valid and gives no bytes.
std::optional<std::string> ParseHexBytes(std::string_view s) {
  std::string bytes;
  s = TrimBlanksLeft(TrimBlanksRight(s));
  while (!s.empty()) {
    if (s.size() < 2) return std::nullopt;
    const int hi = HexDigit(s[0]);
    const int lo = HexDigit(s[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
    s = TrimBlanksLeft(s.substr(2));
    if (s.empty()) break;
    if (s.front() != ',') return std::nullopt;
    s = TrimBlanksLeft(s.substr(1));
    // A comma promises another byte, so a list ending in one is refused.
    if (s.empty()) return std::nullopt;
  }
  return bytes;
}

// Lowest byte first: 0x12 becomes 12 00 00 00. FormatValue reads the four bytes back in the same
// order.
std::string DwordBytes(std::uint32_t v) {
  std::string b(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

// What follows the "=" of a value line. False when it does not follow the format; `erase`
// is set for the "-" that deletes a value. `whole_line` is false for a last line without
// its line end, where a number with fewer than eight digits may be one cut short.
bool ParseData(std::string_view s, RegistryValue& value, bool& erase, bool whole_line) {
  s = TrimBlanksRight(TrimBlanksLeft(s));
  erase = false;
  if (s == "-") {
    erase = true;
    return true;
  }
  if (!s.empty() && s.front() == '"') {
    auto text = ParseQuoted(s);
    if (!text || !TrimBlanksLeft(s).empty()) return false;
    value.type = ValueType::kText;
    value.data = std::move(*text);
    return true;
  }
  if (s.substr(0, 6) == "dword:") {
    const std::string_view digits = s.substr(6);
    // Eight digits fill 32 bits, so v cannot overflow. In an unended last line "dword:1" is
    // refused, since it may be the start of a longer number.
    if (digits.empty() || digits.size() > 8 || (!whole_line && digits.size() < 8)) return false;
    std::uint32_t v = 0;
    for (const char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      v = v * 16 + static_cast<std::uint32_t>(d);
    }
    value.type = ValueType::kDword;
    value.data = DwordBytes(v);
    return true;
  }
  std::uint32_t type = static_cast<std::uint32_t>(ValueType::kBinary);
  if (s.substr(0, 4) == "hex:") {
    s.remove_prefix(4);
  } else if (s.substr(0, 4) == "hex(") {
    const std::size_t close = s.find("):");
    // The digits start at index 4, so these bounds allow one to eight of them; "hex(1):" has close
    // at 5.
    if (close == std::string_view::npos || close == 4 || close > 12) return false;
    type = 0;
    for (const char c : s.substr(4, close - 4)) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      type = type * 16 + static_cast<std::uint32_t>(d);
    }
    s.remove_prefix(close + 2);
  } else {
    return false;
  }
  auto bytes = ParseHexBytes(s);
  if (!bytes) return false;
  value.type = static_cast<ValueType>(type);
  value.data = std::move(*bytes);
  // Text in hex form is UTF-16LE, but is kept in memory as Windows-1251 like quoted text. By now
  // value is partly filled, so it counts only when the result is true.
  if (value.type == ValueType::kText || value.type == ValueType::kExpandText) {
    auto text = Utf16LeToWindows1251(value.data);
    if (!text) return false;
    value.data = std::move(*text);
  }
  return true;
}

// Escapes exactly the two characters that ParseQuoted unescapes. Working on UTF-8 bytes is sound
// because the bytes of a multibyte character are all 0x80 or above.
std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (const char c : Windows1251ToUtf8(text)) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// Such text cannot go between quotes: a line feed there, for one, would end the line for the
// reader.
bool HasControlByte(std::string_view text) {
  for (const char c : text) {
    if (static_cast<Byte>(c) < 0x20) return true;
  }
  return false;
}

// Finished lines go to out, while the last one stays in line for the caller to end. With no bytes,
// both are left as they are.
void AppendHexBytes(std::string& line, std::string_view bytes, std::string& out) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<Byte>(bytes[i]);
    line.push_back(kHexDigits[b >> 4]);
    line.push_back(kHexDigits[b & 0xF]);
    if (i + 1 == bytes.size()) break;
    // The comma comes before any line break, so the pieces join into one unbroken list when read
    // back.
    line.push_back(',');
    if (line.size() >= kHexLineWidth) {
      out += line;
      out += "\\";
      out += kRegistryLineEnd;
      line = "  ";
    }
  }
}

}  // namespace

std::string_view TrimBlanksLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Also drops the carriage return left when a CR LF text is split at LF.
std::string_view TrimBlanksRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// The line must not be empty, as its first character is read at once. The name may already be set
// when the result is false.
bool ParseValueLine(std::string_view line, RegistryValue& value, bool& erase, bool whole_line) {
  if (line.front() == '@') {
    value.name.clear();
    line.remove_prefix(1);
  } else {
    auto name = ParseQuoted(line);
    if (!name) return false;
    value.name = std::move(*name);
  }
  line = TrimBlanksLeft(line);
  if (line.empty() || line.front() != '=') return false;
  return ParseData(line.substr(1), value, erase, whole_line);
}

// A hex value may run over several lines, each but the last ending in a backslash.
bool IsHexValueLine(std::string_view line) {
  return line.find("\"=hex") != std::string_view::npos || line.rfind("@=hex", 0) == 0;
}

std::string FormatValue(const RegistryValue& v) {
  std::string line = v.name.empty() ? "@" : QuoteText(v.name);
  line += "=";
  std::string data = v.data;
  auto type = static_cast<std::uint32_t>(v.type);
  // A number whose data is not four bytes long goes on to the hex form, which keeps its bytes as
  // they are.
  if (v.type == ValueType::kDword && data.size() == 4) {
    std::uint32_t n = 0;
    // Starts from the last byte, the highest one.
    for (std::size_t i = 4; i-- > 0;) n = (n << 8) | static_cast<Byte>(data[i]);
    line += "dword:";
    for (int shift = 28; shift >= 0; shift -= 4) line.push_back(kHexDigits[(n >> shift) & 0xF]);
    return line + std::string(kRegistryLineEnd);
  }
  if (v.type == ValueType::kText && !HasControlByte(data)) {
    return line + QuoteText(data) + std::string(kRegistryLineEnd);
  }
  if (v.type == ValueType::kText || v.type == ValueType::kExpandText) {
    data = Windows1251ToUtf16LeWithNul(data);
  }
  if (v.type == ValueType::kBinary) {
    line += "hex:";
  } else {
    line += "hex(";
    std::string digits;
    // Runs at least once, so type 0 is written as "0"; ParseData refuses empty brackets.
    do {
      digits.insert(digits.begin(), kHexDigits[type & 0xF]);
      type >>= 4;
    } while (type != 0);
    line += digits + "):";
  }
  std::string out;
  AppendHexBytes(line, data, out);
  return out + line + std::string(kRegistryLineEnd);
}

}  // namespace lumar
