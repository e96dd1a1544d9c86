#pragma once
// The typed store behind the settings: exactly the registry operations the settings need,
// always relative to HKEY_CURRENT_USER. On Windows this can be the registry itself; on
// Linux it is a file in the registry editor's export format (registry_file_store.h).
// Texts crossing this interface are 8-bit Windows-1251, like every text of the program.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumar {

inline constexpr std::string_view kRegistryRoot = "HKEY_CURRENT_USER";
inline constexpr std::string_view kProductKey = "SOFTWARE\\LUMAR";
inline constexpr std::string_view kSettingsKey = "SOFTWARE\\LUMAR\\Settings";
inline constexpr std::string_view kTextFontKey = "SOFTWARE\\LUMAR\\Settings\\Font";
inline constexpr std::string_view kInterfaceFontKey = "SOFTWARE\\LUMAR\\Settings\\SysFont";

// The registry's value types, numbered as the registry numbers them.
enum class ValueType : std::uint32_t {
  kNone = 0,
  kText = 1,        // REG_SZ
  kExpandText = 2,  // REG_EXPAND_SZ
  kBinary = 3,      // REG_BINARY
  kDword = 4,       // REG_DWORD
  kMultiText = 7,   // REG_MULTI_SZ
  kQword = 11,      // REG_QWORD
};

// A read tells an absent value apart from one stored with another type.
enum class ReadResult { kOk, kAbsent, kWrongType };

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  virtual bool KeyExists(std::string_view key) = 0;
  // Opens the key with full access, creating it (and what lies above it) when absent;
  // false when it can neither be opened nor created. Later reads and writes go to it.
  virtual bool OpenKey(std::string_view key) = 0;
  virtual void CloseKey() = 0;

  virtual ReadResult ReadDword(std::string_view name, std::uint32_t& value) = 0;
  // REG_SZ or REG_EXPAND_SZ, not expanded, up to the first NUL.
  virtual ReadResult ReadText(std::string_view name, std::string& value) = 0;
  // REG_BINARY; the size is that of the returned bytes.
  virtual ReadResult ReadBinary(std::string_view name, std::string& bytes) = 0;

  virtual bool WriteDword(std::string_view name, std::uint32_t value) = 0;
  virtual bool WriteText(std::string_view name, std::string_view value) = 0;
  virtual bool WriteBinary(std::string_view name, std::string_view bytes) = 0;

  // Between the two, reads see the store as it stood at the start plus the writes made
  // since, and the writes reach the store together at the end: a load that writes back
  // many defaults saves once. A store that writes each value at once needs neither.
  virtual void BeginBatch() {}
  virtual bool EndBatch() { return true; }

  // A problem the user should hear of (a value out of its range, settings that cannot be
  // saved); each is said once. A store with nowhere to say it keeps quiet.
  virtual void Note(const std::string&) {}
};

// A key open for the life of a scope; a key that can neither be opened nor created is
// not open, and its values are skipped.
class OpenedKey {
 public:
  OpenedKey(SettingsStore& store, std::string_view key) : store_(store) {
    open_ = store_.OpenKey(key);
  }
  ~OpenedKey() {
    if (open_) store_.CloseKey();
  }
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;
  bool open() const { return open_; }

 private:
  SettingsStore& store_;
  bool open_ = false;
};

// One batch for the life of a scope.
class SettingsBatch {
 public:
  explicit SettingsBatch(SettingsStore& store) : store_(store) { store_.BeginBatch(); }
  ~SettingsBatch() { store_.EndBatch(); }
  SettingsBatch(const SettingsBatch&) = delete;
  SettingsBatch& operator=(const SettingsBatch&) = delete;

 private:
  SettingsStore& store_;
};

}  // namespace lumar
