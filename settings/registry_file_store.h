#pragma once
// The settings store of a system without a registry: one file per user in the registry
// editor's export format (reg_format.h).
//
// The file is parsed once and kept; it is parsed again only when another program has
// replaced it since. Every write takes an advisory lock, reads the file afresh, changes the
// one value (or, at the end of a batch, every value written in it) and replaces the file
// atomically, so two running instances never tear or interleave it and the last write of a
// value wins.
//
// Nothing is lost without a word, and each word is said once on standard error: a file
// that is not in the format at all is moved aside and the store goes on as on a first
// start; lines that cannot be read are left out, every other value is kept, and before the
// file is first rewritten a copy of it is kept beside it; a folder that cannot be written
// is left as it is, and the program runs on with a note that settings will not be saved.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "settings/reg_format.h"
#include "settings/settings_store.h"

namespace lumar {

class RegistryFileStore : public SettingsStore {
 public:
  static constexpr std::string_view kFileName = "settings.reg";
  using NoteSink = std::function<void(const std::string&)>;

  // The folder holds settings.reg and its lock file; it and its parents are created (mode
  // 0700) on the first write when they are missing. Notes go to `notes`, or to standard
  // error when none is given.
  explicit RegistryFileStore(std::string folder, NoteSink notes = nullptr);

  // $XDG_CONFIG_HOME/LUMAR, or ~/.config/LUMAR.
  static std::string DefaultFolder();

  const std::string& Folder() const { return folder_; }
  std::string FilePath() const;
  // How many times the file has been parsed: once per start, unless it was replaced.
  int parse_count() const { return parse_count_; }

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
  void Note(const std::string& text) override;

 private:
  enum class LoadResult { kLoaded, kUnreadable };
  // A key to create, with the value to set in it when there is one.
  struct PendingChange {
    std::string key;
    std::optional<RegistryValue> value;
  };
  // What tells a file from the one parsed before.
  struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified_ns = 0;
    long long changed_ns = 0;
    bool operator==(const FileIdentity&) const = default;
  };

  // The file's keys into snapshot_, parsed only when the file changed.
  LoadResult Load(bool locked);
  bool ReplaceFile(const RegistryKeys& keys);
  void KeepDamagedCopy();
  void MoveAside();
  // Under the lock: read afresh, change, write back; the snapshot follows.
  template <typename Change>
  bool Modify(Change change);
  bool WriteValue(RegistryValue value);
  const RegistryValue* FindOpenValue(std::string_view name) const;
  std::string FullPath(std::string_view key) const;
  void NoteNotSaved(const std::string& reason);

  std::string folder_;
  NoteSink notes_;
  std::set<std::string> said_;
  RegistryKeys snapshot_;
  FileEncoding encoding_ = FileEncoding::kUtf8;
  std::optional<FileIdentity> parsed_identity_;
  bool damaged_ = false;  // the file parsed had lines that could not be read
  int parse_count_ = 0;
  std::string open_key_;  // full path; empty while no key is open
  bool batching_ = false;
  std::vector<PendingChange> pending_;
};

}  // namespace lumar
