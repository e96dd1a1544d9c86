#include "settings/reg_format.h"

#include <utility>

#include "settings/reg_value_lines.h"
#include "settings/utf16.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// The lines of a text one by one, each without its line end.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (text_.empty()) return false;
    const std::size_t end = text_.find('\n');
    ended_ = end != std::string_view::npos;
    line = TrimBlanksRight(text_.substr(0, end));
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

}  // namespace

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
    line = TrimBlanksLeft(line);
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
        joined += TrimBlanksLeft(line);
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
  out += kRegistryLineEnd;
  for (const auto& [name, key] : keys) {
    out += kRegistryLineEnd;
    out += '[';
    out += Windows1251ToUtf8(key.path);
    out += ']';
    out += kRegistryLineEnd;
    for (const RegistryValue& v : key.values()) out += FormatValue(v);
  }
  out += kRegistryLineEnd;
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
