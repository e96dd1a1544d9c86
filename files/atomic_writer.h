#pragma once
// Replacing a file so that it is never seen half written: the new text goes into a
// temporary file in the same folder, is flushed to the disk, given the old file's owner,
// then its whole mode (the setuid, setgid and sticky bits included; the owner comes first,
// since giving a file away clears those bits) and its extended attributes and ACLs where
// the system keeps them, and is renamed over the old name. Until the rename the old file
// is untouched; any failure removes the temporary file and leaves it so.
//
// Other hard links to the old file keep the old text, as with `sed -i`: the name is given
// a new file, the old one lives on under its other names.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/temp_files.h"
#include "files/write_ahead.h"
#include "files/write_target.h"

namespace lumar::files {

class AtomicFileWriter {
 public:
  // Temporary files are listed in `temps`, when given, while they exist.
  explicit AtomicFileWriter(TempFileRegistry* temps = nullptr) : temps_(temps) {}
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter() { Abandon(); }

  // Resolves the name (links by the rules of write_target.h) and opens the temporary file
  // beside the file it replaces. A device or pipe is opened to be written directly.
  // A new file gets `new_file_mode` (less the umask); an existing one keeps its own.
  bool Begin(const std::string& path, std::string& error, mode_t new_file_mode = 0666);
  // False once a write failed; Commit then says why.
  bool Write(std::string_view piece);
  // Flushes, gives owner, mode and attributes, and renames; false leaves the old file.
  bool Commit(std::string& error);
  // Removes the temporary file, if any; the old file stays as it was.
  void Abandon();

  bool write_failed() const { return failed_; }
  const WriteTarget& target() const { return target_; }
  const std::string& temp_path() const { return temp_; }

 private:
  bool Fail(std::string& error, int code);
  bool GiveOwnerModeAndAttributes(int& code);

  TempFileRegistry* temps_;
  std::string path_;
  WriteTarget target_;
  std::string temp_;
  int fd_ = -1;
  std::optional<WriteAhead> ahead_;  // for the temporary file
  int write_error_ = 0;
  bool failed_ = false;
};

// The whole of `bytes` through an AtomicFileWriter.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error,
                 TempFileRegistry* temps = nullptr, mode_t new_file_mode = 0666);

}  // namespace lumar::files
