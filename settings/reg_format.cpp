#include "settings/reg_format.h"

#include <utility>

#include "settings/utf16.h"
#include "text/code_pages.h"
#include "text/windows1251.h"

namespace lumar {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::size_t kHexLineWidth = 76;
constexpr char kHexDigits[] = "0123456789abcdef";

int CompareNames(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Byte x = RusUpCase(static_cast<Byte>(a[i]));
    const Byte y = RusUpCase(static_cast<Byte>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Names in capitals, so that names that differ in letter case alone meet in one place.
std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(RusUpCase(static_cast<Byte>(c)));
  return folded;
}

// ---- reading ----

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted text starting at s[0] == '"'; the registry editor escapes only \ and ". Any
// other backslash is kept as it stands, as a hand-written path would need.
std::optional<std::string> ParseQuoted(std::string_view& s) {
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string utf8;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return Utf8ToWindows1251(utf8);
    }
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      utf8.push_back(s[++i]);
    } else {
      utf8.push_back(c);
    }
  }
  return std::nullopt;
}

std::optional<std::string> ParseHexBytes(std::string_view s) {
  std::string bytes;
  s = TrimLeft(TrimRight(s));
  while (!s.empty()) {
    if (s.size() < 2) return std::nullopt;
    const int hi = HexDigit(s[0]);
    const int lo = HexDigit(s[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
    s = TrimLeft(s.substr(2));
    if (s.empty()) break;
    if (s.front() != ',') return std::nullopt;
    s = TrimLeft(s.substr(1));
    if (s.empty()) return std::nullopt;
  }
  return bytes;
}

std::string DwordBytes(std::uint32_t v) {
  std::string b(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

// What follows the "=" of a value line. False when it does not follow the format; `erase`
// is set for the "-" that deletes a value. `whole_line` is false for a last line without
// its line end, where a number with fewer than eight digits may be one cut short.
bool ParseData(std::string_view s, RegistryValue& value, bool& erase, bool whole_line) {
  s = TrimRight(TrimLeft(s));
  erase = false;
  if (s == "-") {
    erase = true;
    return true;
  }
  if (!s.empty() && s.front() == '"') {
    auto text = ParseQuoted(s);
    if (!text || !TrimLeft(s).empty()) return false;
    value.type = ValueType::kText;
    value.data = std::move(*text);
    return true;
  }
  if (s.substr(0, 6) == "dword:") {
    const std::string_view digits = s.substr(6);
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
  if (value.type == ValueType::kText || value.type == ValueType::kExpandText) {
    auto text = Utf16LeToWindows1251(value.data);
    if (!text) return false;
    value.data = std::move(*text);
  }
  return true;
}

// A value line: "name"=data or @=data.
bool ParseValueLine(std::string_view line, RegistryValue& value, bool& erase, bool whole_line) {
  if (line.front() == '@') {
    value.name.clear();
    line.remove_prefix(1);
  } else {
    auto name = ParseQuoted(line);
    if (!name) return false;
    value.name = std::move(*name);
  }
  line = TrimLeft(line);
  if (line.empty() || line.front() != '=') return false;
  return ParseData(line.substr(1), value, erase, whole_line);
}

// A hex value may run over several lines, each but the last ending in a backslash.
bool IsHexValueLine(std::string_view line) {
  return line.find("\"=hex") != std::string_view::npos || line.rfind("@=hex", 0) == 0;
}

// The lines of a text one by one, each without its line end.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (text_.empty()) return false;
    const std::size_t end = text_.find('\n');
    ended_ = end != std::string_view::npos;
    line = TrimRight(text_.substr(0, end));
    text_.remove_prefix(ended_ ? end + 1 : text_.size());
    ++number_;
    return true;
  }
  std::size_t number() const { return number_; }
  // The last line read had its line end: it cannot be one cut short.
  bool ended() const { return ended_; }

 private:
  std::string_view text_;
  std::size_t number_ = 0;
  bool ended_ = true;
};

// The text in UTF-8, with the form it came in.
std::string_view TextOf(std::string_view bytes, FileEncoding& encoding, std::string& decoded) {
  if (bytes.substr(0, 2) == kUtf16LeBom) {
    encoding = FileEncoding::kUtf16LeWithBom;
    decoded = Utf16LeToUtf8(bytes.substr(2));
    return decoded;
  }
  if (bytes.substr(0, 3) == kUtf8Bom) {
    encoding = FileEncoding::kUtf8WithBom;
    return bytes.substr(3);
  }
  encoding = FileEncoding::kUtf8;
  return bytes;
}

// Drops every key at or below `gone`: they sort together, from `gone` on.
void RemoveKeyTree(RegistryKeys& keys, std::string_view gone) {
  for (auto it = keys.lower_bound(gone); it != keys.end();) {
    if (it->first.size() < gone.size() ||
        !RegistryNamesEqual(std::string_view(it->first).substr(0, gone.size()), gone)) {
      break;
    }
    it = IsAtOrBelow(it->first, gone) ? keys.erase(it) : std::next(it);
  }
}

// ---- writing ----

std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (const char c : Windows1251ToUtf8(text)) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

bool HasControlByte(std::string_view text) {
  for (const char c : text) {
    if (static_cast<Byte>(c) < 0x20) return true;
  }
  return false;
}

void AppendHexBytes(std::string& line, std::string_view bytes, std::string& out) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<Byte>(bytes[i]);
    line.push_back(kHexDigits[b >> 4]);
    line.push_back(kHexDigits[b & 0xF]);
    if (i + 1 == bytes.size()) break;
    line.push_back(',');
    if (line.size() >= kHexLineWidth) {
      out += line;
      out += "\\";
      out += kLineEnd;
      line = "  ";
    }
  }
}

std::string FormatValue(const RegistryValue& v) {
  std::string line = v.name.empty() ? "@" : QuoteText(v.name);
  line += "=";
  std::string data = v.data;
  auto type = static_cast<std::uint32_t>(v.type);
  if (v.type == ValueType::kDword && data.size() == 4) {
    std::uint32_t n = 0;
    for (std::size_t i = 4; i-- > 0;) n = (n << 8) | static_cast<Byte>(data[i]);
    line += "dword:";
    for (int shift = 28; shift >= 0; shift -= 4) line.push_back(kHexDigits[(n >> shift) & 0xF]);
    return line + std::string(kLineEnd);
  }
  if (v.type == ValueType::kText && !HasControlByte(data)) {
    return line + QuoteText(data) + std::string(kLineEnd);
  }
  if (v.type == ValueType::kText || v.type == ValueType::kExpandText) {
    data = Windows1251ToUtf16LeWithNul(data);
  }
  if (v.type == ValueType::kBinary) {
    line += "hex:";
  } else {
    line += "hex(";
    std::string digits;
    do {
      digits.insert(digits.begin(), kHexDigits[type & 0xF]);
      type >>= 4;
    } while (type != 0);
    line += digits + "):";
  }
  std::string out;
  AppendHexBytes(line, data, out);
  return out + line + std::string(kLineEnd);
}

}  // namespace

// ---- names and keys ----

bool RegistryNameLess::operator()(std::string_view a, std::string_view b) const {
  return CompareNames(a, b) < 0;
}

bool RegistryNamesEqual(std::string_view a, std::string_view b) {
  return CompareNames(a, b) == 0;
}

bool IsAtOrBelow(std::string_view path, std::string_view key) {
  if (path.size() < key.size() || !RegistryNamesEqual(path.substr(0, key.size()), key)) {
    return false;
  }
  return path.size() == key.size() || path[key.size()] == '\\';
}

const RegistryValue* RegistryKey::Find(std::string_view name) const {
  const auto it = index_.find(FoldedName(name));
  return it == index_.end() ? nullptr : &values_[it->second];
}

void RegistryKey::Set(RegistryValue value) {
  const auto [it, added] = index_.try_emplace(FoldedName(value.name), values_.size());
  if (added) {
    values_.push_back(std::move(value));
    return;
  }
  values_[it->second].type = value.type;
  values_[it->second].data = std::move(value.data);
}

void RegistryKey::Remove(std::string_view name) {
  const auto it = index_.find(FoldedName(name));
  if (it == index_.end()) return;
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(it->second));
  index_.clear();
  for (std::size_t i = 0; i < values_.size(); ++i) index_.emplace(FoldedName(values_[i].name), i);
}

// ---- the file ----

ParsedRegistryFile ParseRegistryText(std::string_view bytes) {
  ParsedRegistryFile parsed;
  std::string decoded;
  LineReader lines(TextOf(bytes, parsed.encoding, decoded));
  std::string_view line;
  bool header = false;
  while (lines.Next(line)) {
    if (line.empty()) continue;
    header = line == kHeader || line == kOldHeader;
    break;
  }
  if (!header) return parsed;
  parsed.recognised = true;
  RegistryKeys& keys = parsed.keys;
  RegistryKey* current = nullptr;
  bool in_section = false;
  const auto damaged = [&](std::size_t number) { parsed.damaged_lines.push_back(number); };
  while (lines.Next(line)) {
    line = TrimLeft(line);
    if (line.empty() || line.front() == ';') continue;
    const std::size_t number = lines.number();
    if (line.front() == '[') {
      // Values after a key line that cannot be read belong to no key we know.
      current = nullptr;
      in_section = true;
      if (line.back() != ']' || line.size() < 3) {
        damaged(number);
        continue;
      }
      const std::string_view path = line.substr(1, line.size() - 2);
      if (path.front() == '-') {
        RemoveKeyTree(keys, Utf8ToWindows1251(path.substr(1)));
        continue;
      }
      std::string name = Utf8ToWindows1251(path);
      RegistryKey& key = keys[name];
      if (key.path.empty()) key.path = std::move(name);
      current = &key;
      continue;
    }
    std::string joined(line);
    bool whole = lines.ended();
    if (IsHexValueLine(line)) {
      while (!joined.empty() && joined.back() == '\\') {
        joined.pop_back();
        if (!lines.Next(line)) {
          whole = false;  // cut short inside the value
          break;
        }
        joined += TrimLeft(line);
        whole = lines.ended();
      }
      // A continued value whose last piece ends in a comma has lost its tail.
      if (!whole && !joined.empty() && (joined.back() == ',' || joined.back() == '\\')) {
        damaged(number);
        continue;
      }
    }
    RegistryValue value;
    bool erase = false;
    if (!in_section || !ParseValueLine(joined, value, erase, whole)) {
      damaged(number);
      continue;
    }
    // The values under a "[-key]" line are ignored, as the registry editor ignores them.
    if (current == nullptr) continue;
    if (erase) {
      current->Remove(value.name);
    } else {
      current->Set(std::move(value));
    }
  }
  return parsed;
}

std::optional<RegistryKeys> ParseRegistryFile(std::string_view text) {
  ParsedRegistryFile parsed = ParseRegistryText(text);
  if (!parsed.recognised || !parsed.damaged_lines.empty()) return std::nullopt;
  return std::move(parsed.keys);
}

std::string FormatRegistryFile(const RegistryKeys& keys, FileEncoding encoding) {
  std::string out(kHeader);
  out += kLineEnd;
  for (const auto& [name, key] : keys) {
    out += kLineEnd;
    out += '[';
    out += Windows1251ToUtf8(key.path);
    out += ']';
    out += kLineEnd;
    for (const RegistryValue& v : key.values()) out += FormatValue(v);
  }
  out += kLineEnd;
  switch (encoding) {
    case FileEncoding::kUtf8:
      return out;
    case FileEncoding::kUtf8WithBom:
      return std::string(kUtf8Bom) + out;
    case FileEncoding::kUtf16LeWithBom:
      return std::string(kUtf16LeBom) + Utf8ToUtf16Le(out);
  }
  return out;
}

}  // namespace lumar
