#pragma once
// The keys and values of the settings file as the registry holds them: a key path to its
// values, names compared as the registry compares them, ignoring letter case.

#include <cstddef>
#include <map>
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

// True when `path` is `key` or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view key);

// Drops every key at or below `gone`.
void RemoveKeyTree(RegistryKeys& keys, std::string_view gone);

}  // namespace lumar
