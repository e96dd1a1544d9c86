#pragma once
// The settings store of a system without a registry: one file per user, written in the
// export format of the Windows registry editor, so the same keys, value names and types
// can be read, edited by hand, or imported into a real registry.
//
// Texts are kept as UTF-8 between quotes ("Name"="MS Sans Serif"); a text holding control
// characters is written as hex(1), UTF-16LE with its terminating NUL, as the registry
// editor writes it. Both read back byte for byte as Windows-1251.
//
// Every write takes an advisory lock, reads the file afresh, changes the one value (or,
// at the end of a batch, every value written in it) and replaces the file atomically, so
// two running instances never tear or interleave it and the last write of a value wins. A file that
// cannot be parsed is moved aside under a new name, and the store goes on as on a first start.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_store.h"

namespace lumar {

struct RegistryValue {
  std::string name;  // Windows-1251; "" is the key's default value ("@")
  ValueType type = ValueType::kNone;
  // Text types: the Windows-1251 text without its terminating NUL. DWORD: four
  // little-endian bytes. Everything else: the raw bytes.
  std::string data;
};

struct RegistryKey {
  std::string path;                   // full path with the root, Windows-1251, as first written
  std::vector<RegistryValue> values;  // in the order they were created

  const RegistryValue* Find(std::string_view name) const;
  void Set(RegistryValue value);
  void Remove(std::string_view name);
};

// Key paths and value names compare as the registry compares them: ignoring letter case.
struct RegistryNameLess {
  bool operator()(std::string_view a, std::string_view b) const;
};
bool RegistryNamesEqual(std::string_view a, std::string_view b);

using RegistryKeys = std::map<std::string, RegistryKey, RegistryNameLess>;

// The text of a registry export file (UTF-8, with or without a byte-order mark). Empty
// when the text does not follow the format.
std::optional<RegistryKeys> ParseRegistryFile(std::string_view text);
std::string FormatRegistryFile(const RegistryKeys& keys);

class RegistryFileStore : public SettingsStore {
 public:
  static constexpr std::string_view kFileName = "settings.reg";

  // The folder holds settings.reg and its lock file; it is created (mode 0700) on the
  // first write.
  explicit RegistryFileStore(std::string folder);

  // $XDG_CONFIG_HOME/LUMAR, or ~/.config/LUMAR.
  static std::string DefaultFolder();

  const std::string& Folder() const { return folder_; }
  std::string FilePath() const;

  bool KeyExists(std::string_view key) override;
  bool OpenKey(std::string_view key) override;
  void CloseKey() override;

  ReadResult ReadDword(std::string_view name, std::uint32_t& value) override;
  ReadResult ReadText(std::string_view name, std::string& value) override;
  ReadResult ReadBinary(std::string_view name, std::string& bytes) override;

  bool WriteDword(std::string_view name, std::uint32_t value) override;
  bool WriteText(std::string_view name, std::string_view value) override;
  bool WriteBinary(std::string_view name, std::string_view bytes) override;

  void BeginBatch() override;
  bool EndBatch() override;

 private:
  // A key to create, with the value to set in it when there is one.
  struct PendingChange {
    std::string key;
    std::optional<RegistryValue> value;
  };

  enum class LoadResult { kLoaded, kUnreadable };

  LoadResult LoadFile(RegistryKeys& keys, bool locked);
  bool ReplaceFile(const RegistryKeys& keys);
  // Under the lock: read afresh, change, write back; the snapshot follows.
  template <typename Change>
  bool Modify(Change change);
  bool WriteValue(RegistryValue value);
  const RegistryValue* FindOpenValue(std::string_view name) const;
  std::string FullPath(std::string_view key) const;

  std::string folder_;
  RegistryKeys snapshot_;
  std::string open_key_;  // full path; empty while no key is open
  bool batching_ = false;
  std::vector<PendingChange> pending_;
};

}  // namespace lumar
