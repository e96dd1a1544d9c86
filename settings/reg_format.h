#pragma once
// The export format of the Windows registry editor, which the settings file is written
// in, so that the same keys, value names and types can be read, edited by hand, or
// imported into a real registry.
//
// Texts are kept as UTF-8 between quotes ("Name"="MS Sans Serif"); a text holding control
// characters is written as hex(1), UTF-16LE with its terminating NUL, as the registry
// editor writes it. Both read back byte for byte as Windows-1251. A whole file may also be
// UTF-16LE with a byte order mark, as the registry editor exports it; it is written back
// the way it came.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "settings/settings_store.h"

namespace lumar {

struct RegistryValue {
  std::string name;  // Windows-1251; "" is the key's default value ("@")
  ValueType type = ValueType::kNone;
  // Text types: the Windows-1251 text without its terminating NUL. DWORD: four
  // little-endian bytes. Everything else: the raw bytes.
  std::string data;
};

// Key paths and value names compare as the registry compares them: ignoring letter case.
struct RegistryNameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
bool RegistryNamesEqual(std::string_view a, std::string_view b);

class RegistryKey {
 public:
  std::string path;  // full path with the root, Windows-1251, as first written

  const std::vector<RegistryValue>& values() const { return values_; }  // as created
  const RegistryValue* Find(std::string_view name) const;
  void Set(RegistryValue value);
  void Remove(std::string_view name);

 private:
  std::vector<RegistryValue> values_;
  // The name in capitals (as the registry compares names) to its place in values_.
  std::unordered_map<std::string, std::size_t> index_;
};

using RegistryKeys = std::map<std::string, RegistryKey, RegistryNameLess>;

enum class FileEncoding { kUtf8, kUtf8WithBom, kUtf16LeWithBom };

struct ParsedRegistryFile {
  bool recognised = false;  // false: not this format at all (no header)
  RegistryKeys keys;
  FileEncoding encoding = FileEncoding::kUtf8;
  // The lines (counted from 1) that could not be read and were left out: damaged by hand,
  // or the last line of a file cut short. Every other value is kept.
  std::vector<std::size_t> damaged_lines;
};

// One pass over the text, in time linear in its length.
ParsedRegistryFile ParseRegistryText(std::string_view text);
// The keys of a text that follows the format whole; none otherwise.
std::optional<RegistryKeys> ParseRegistryFile(std::string_view text);
std::string FormatRegistryFile(const RegistryKeys& keys,
                               FileEncoding encoding = FileEncoding::kUtf8);

// True when `path` is `key` or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view key);

}  // namespace lumar
