/*
 * Keeps the user's settings in one text file and serves reads from a parsed copy in memory,
 * snapshot_. Load fills that copy and skips the parsing while the file's identity matches the last
 * one parsed. Changes reach the file through Modify, which goes from lock to fresh load to change
 * to replacement. OpenKey must succeed before values are read or written, since both work on
 * open_key_. Between BeginBatch and EndBatch writes go to snapshot_ and pending_, and EndBatch
 * replays pending_ through a single Modify.
 */
#include "settings/registry_file_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "files/atomic_writer.h"
#include "files/file_reader.h"
#include "text/code_pages.h"

namespace lumar {

namespace {

// A folder that is already there counts as success, and stat follows links, so a link to a folder
// does too. After a false return EnsureFolder takes the cause from errno.
bool MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Missing folders are created readable by the user alone (0700), as XDG expects; folders
// that exist are left as the user made them.
bool EnsureFolder(const std::string& folder, std::string& reason) {
  // Starting at 1 skips the leading slash, which would give an empty name. For /home/u/.config the
  // loop makes /home and /home/u, and the call after it makes the full path.
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    if (!MakeFolder(folder.substr(0, slash))) {
      reason = std::strerror(errno);
      return false;
    }
  }
  if (!MakeFolder(folder)) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

// An exclusive lock held for the life of a scope. The constructor waits while another holder has
// it; when it cannot be had, held() is false and code() gives the errno value.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of programs started later; an inherited copy would hold
    // the lock on after this one is closed.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      code_ = errno;
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
      // A signal can interrupt the wait, which is then taken up again. For other errors errno is
      // saved before close, which may change it.
      if (errno != EINTR) {
        code_ = errno;
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }
  int code() const { return code_; }

 private:
  int fd_ = -1;
  int code_ = 0;
};

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
  return buffer;
}

// A name beside `path` that nothing holds yet.
std::string FreeNameBeside(const std::string& path, const std::string& what) {
  const std::string base = path + "." + what + "-" + Timestamp();
  std::string name = base;
  struct stat st {};
  // Tries the bare name, then -1, -2 and so on, which matters when two names are asked for within
  // one second. lstat does not follow links, so a dangling link counts as taken too.
  for (int n = 1; ::lstat(name.c_str(), &st) == 0; ++n) name = base + "-" + std::to_string(n);
  return name;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return "/tmp";
}

// Lowest byte first, whatever the machine's own byte order: 300 (0x12C) becomes 2C 01 00 00.
// ReadDword undoes this.
std::string DwordBytes(std::uint32_t v) {
  std::string b(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

// Seven damaged lines give the first five numbers and then "and 2 more", which keeps the note
// short.
std::string LineList(const std::vector<std::size_t>& lines) {
  std::string out;
  constexpr std::size_t kShown = 5;
  for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(lines[i]);
  }
  if (lines.size() > kShown) out += " and " + std::to_string(lines.size() - kShown) + " more";
  return out;
}

void ToStandardError(const std::string& text) {
  const std::string line = "LUMAR: " + text + "\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

// An empty notes function is replaced here, so Note can call notes_ without a test.
RegistryFileStore::RegistryFileStore(std::string folder, NoteSink notes)
    : folder_(std::move(folder)), notes_(notes ? std::move(notes) : NoteSink(ToStandardError)) {}

std::string RegistryFileStore::DefaultFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME counts as unset, as XDG has it.
  const std::string base =
      (config != nullptr && config[0] == '/') ? std::string(config) : HomeFolder() + "/.config";
  return base + "/LUMAR";
}

std::string RegistryFileStore::FilePath() const {
  return folder_ + "/" + std::string(kFileName);
}

std::string RegistryFileStore::FullPath(std::string_view key) const {
  return std::string(kRegistryRoot) + "\\" + std::string(key);
}

// The whole text is the key, so the same problem with a different reason in it is said again.
void RegistryFileStore::Note(const std::string& text) {
  if (said_.insert(text).second) notes_(text);
}

void RegistryFileStore::NoteNotSaved(const std::string& reason) {
  Note("the settings folder " + folder_ + " cannot be written (" + reason +
       "); settings will not be saved");
}

// `locked` says that the caller already holds the lock. A missing file loads as an empty snapshot,
// so the first write can create it; kUnreadable makes Modify give up.
RegistryFileStore::LoadResult RegistryFileStore::Load(bool locked) {
  const std::string path = FilePath();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    snapshot_.clear();
    parsed_identity_.reset();
    damaged_ = false;
    return errno == ENOENT ? LoadResult::kLoaded : LoadResult::kUnreadable;
  }
  // Taken before the file is read: if the file changes in between, the identity kept is the older
  // one and the next Load parses again. The change time catches an edit that leaves size and
  // modification time as they were.
  const FileIdentity identity{info.st_dev, info.st_ino, info.st_size,
                              info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec,
                              info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec};
  if (parsed_identity_ == identity) return LoadResult::kLoaded;
  std::string bytes;
  std::string error;
  if (!files::ReadWholeFile(path, bytes, error)) {
    Note("the settings file cannot be read: " + error + "; it is left as it is");
    return LoadResult::kUnreadable;
  }
  ++parse_count_;
  ParsedRegistryFile parsed = ParseRegistryText(bytes);
  if (!parsed.recognised) {
    // Move aside only under the lock, so a file another instance has just put right in its
    // place is never taken for the broken one.
    if (!locked) {
      // Modify passes `locked` as true because flock treats a second open of the same lock file as
      // a rival, even within one process, and would wait for ever. Once locked, Load starts over
      // from stat, as the file may have been replaced during the wait.
      FileLock lock(path + ".lock");
      if (lock.held()) return Load(true);
    }
    MoveAside();
    snapshot_.clear();
    parsed_identity_.reset();
    damaged_ = false;
    return LoadResult::kLoaded;
  }
  snapshot_ = std::move(parsed.keys);
  encoding_ = parsed.encoding;
  parsed_identity_ = identity;
  damaged_ = !parsed.damaged_lines.empty();
  if (damaged_) {
    Note("the settings file " + path + " has lines that cannot be read (line " +
         LineList(parsed.damaged_lines) + "); they are left out, the other values are kept");
  }
  return LoadResult::kLoaded;
}

// Keeps a file that could not be parsed: nothing is destroyed silently.
void RegistryFileStore::MoveAside() {
  // rename would overwrite a file already at the target, so a free name is sought first.
  const std::string aside = FreeNameBeside(FilePath(), "corrupt");
  if (::rename(FilePath().c_str(), aside.c_str()) == 0) {
    Note("the settings file was not in the registry export format; it was moved to " + aside +
         " and the defaults are used");
  } else {
    Note("the settings file is not in the registry export format and cannot be moved aside (" +
         std::string(std::strerror(errno)) + "); the defaults are used");
  }
}

// Before a file with unreadable lines is rewritten without them, a copy keeps them.
void RegistryFileStore::KeepDamagedCopy() {
  std::string bytes;
  std::string error;
  if (!files::ReadWholeFile(FilePath(), bytes, error)) return;
  const std::string copy = FreeNameBeside(FilePath(), "damaged");
  if (files::ReplaceFile(copy, bytes, error, nullptr, 0600)) {
    Note("the settings file as it was, unreadable lines included, is kept as " + copy);
  }
  damaged_ = false;
}

bool RegistryFileStore::ReplaceFile(const RegistryKeys& keys) {
  std::string error;
  if (!files::ReplaceFile(FilePath(), FormatRegistryFile(keys, encoding_), error, nullptr, 0600)) {
    NoteNotSaved(error);
    return false;
  }
  return true;
}

// The order matters: the folder must exist before the lock file can be made in it, and loading
// under the lock keeps another instance from writing between the read and the replacement.
template <typename Change>
bool RegistryFileStore::Modify(Change change) {
  std::string reason;
  if (!EnsureFolder(folder_, reason)) {
    NoteNotSaved(reason);
    return false;
  }
  // The lock is on a file of its own because a write puts a new file in the place of the settings
  // file, and a lock on the old one would no longer keep others out.
  FileLock lock(FilePath() + ".lock");
  if (!lock.held()) {
    NoteNotSaved(std::strerror(lock.code()));
    return false;
  }
  // A file that exists but cannot be read is never replaced: it may hold good values.
  if (Load(true) == LoadResult::kUnreadable) return false;
  if (damaged_) KeepDamagedCopy();
  // Changed on a copy, so a failed replacement leaves snapshot_ as it was.
  RegistryKeys keys = snapshot_;
  change(keys);
  if (!ReplaceFile(keys)) return false;
  snapshot_ = std::move(keys);
  // Records the identity of the file just written, so the next Load does not parse our own write.
  struct stat info {};
  if (::stat(FilePath().c_str(), &info) == 0) {
    parsed_identity_ = FileIdentity{info.st_dev, info.st_ino, info.st_size,
                                    info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec,
                                    info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec};
  } else {
    parsed_identity_.reset();
  }
  return true;
}

bool RegistryFileStore::KeyExists(std::string_view key) {
  if (!batching_) Load(false);
  const std::string full = FullPath(key);
  for (auto it = snapshot_.lower_bound(full); it != snapshot_.end(); ++it) {
    // Finding a key below is enough: with just ...\Settings\Font in the file, ...\Settings exists
    // too. Siblings such as ...\Settings2 may sort in between, so the search ends at the first
    // name without the common beginning.
    if (IsAtOrBelow(it->first, full)) return true;
    if (it->first.size() < full.size() ||
        !RegistryNamesEqual(std::string_view(it->first).substr(0, full.size()), full)) {
      break;
    }
  }
  return false;
}

bool RegistryFileStore::OpenKey(std::string_view key) {
  // The key opened before is closed first, so after a failure no key is open and later reads give
  // kAbsent.
  open_key_.clear();
  const std::string full = FullPath(key);
  if (batching_) {
    // Created with the batch's write; a folder that cannot take it is noted then, and the
    // program runs on with what it read.
    if (snapshot_.find(full) == snapshot_.end()) {
      snapshot_[full].path = full;
      pending_.push_back({full, std::nullopt});
    }
    open_key_ = full;
    return true;
  }
  Load(false);
  if (snapshot_.find(full) == snapshot_.end()) {
    const bool created = Modify([&](RegistryKeys& keys) {
      RegistryKey& k = keys[full];
      if (k.path.empty()) k.path = full;
    });
    if (!created) return false;
  }
  open_key_ = full;
  return true;
}

void RegistryFileStore::CloseKey() {
  open_key_.clear();
}

// Looks in snapshot_ without a Load, so reads see the file as of the last load. The pointer is
// good until snapshot_ changes; the readers copy from it at once.
const RegistryValue* RegistryFileStore::FindOpenValue(std::string_view name) const {
  if (open_key_.empty()) return nullptr;
  const auto key = snapshot_.find(open_key_);
  return key == snapshot_.end() ? nullptr : key->second.Find(name);
}

ReadResult RegistryFileStore::ReadDword(std::string_view name, std::uint32_t& value) {
  const RegistryValue* v = FindOpenValue(name);
  if (v == nullptr) return ReadResult::kAbsent;
  if (v->type != ValueType::kDword || v->data.size() != 4) return ReadResult::kWrongType;
  value = 0;
  // Runs from place 3 down to 0, the test coming before the decrement so that the unsigned index
  // stops in time.
  for (std::size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<Byte>(v->data[i]);
  return ReadResult::kOk;
}

ReadResult RegistryFileStore::ReadText(std::string_view name, std::string& value) {
  const RegistryValue* v = FindOpenValue(name);
  if (v == nullptr) return ReadResult::kAbsent;
  if (v->type != ValueType::kText && v->type != ValueType::kExpandText) {
    return ReadResult::kWrongType;
  }
  // Without a NUL, find gives npos and substr takes the whole text.
  value = v->data.substr(0, v->data.find('\0'));
  return ReadResult::kOk;
}

ReadResult RegistryFileStore::ReadBinary(std::string_view name, std::string& bytes) {
  const RegistryValue* v = FindOpenValue(name);
  if (v == nullptr) return ReadResult::kAbsent;
  if (v->type != ValueType::kBinary) return ReadResult::kWrongType;
  bytes = v->data;
  return ReadResult::kOk;
}

bool RegistryFileStore::WriteValue(RegistryValue value) {
  if (open_key_.empty()) return false;
  if (batching_) {
    RegistryKey& key = snapshot_[open_key_];
    if (key.path.empty()) key.path = open_key_;
    // Set gets a copy and the original is moved afterwards; snapshot_ serves reads within the
    // batch, pending_ the write at its end.
    key.Set(value);
    pending_.push_back({open_key_, std::move(value)});
    return true;
  }
  return Modify([&](RegistryKeys& keys) {
    RegistryKey& key = keys[open_key_];
    if (key.path.empty()) key.path = open_key_;
    key.Set(std::move(value));
  });
}

bool RegistryFileStore::WriteDword(std::string_view name, std::uint32_t value) {
  return WriteValue({std::string(name), ValueType::kDword, DwordBytes(value)});
}

bool RegistryFileStore::WriteText(std::string_view name, std::string_view value) {
  return WriteValue({std::string(name), ValueType::kText, std::string(value)});
}

bool RegistryFileStore::WriteBinary(std::string_view name, std::string_view bytes) {
  return WriteValue({std::string(name), ValueType::kBinary, std::string(bytes)});
}

// Batches do not nest: a second call is ignored, and the first EndBatch ends the batch. Meanwhile
// KeyExists and OpenKey skip Load, which could replace snapshot_ and drop the batch's writes from
// it.
void RegistryFileStore::BeginBatch() {
  if (batching_) return;
  Load(false);
  batching_ = true;
}

bool RegistryFileStore::EndBatch() {
  if (!batching_) return true;
  batching_ = false;
  if (pending_.empty()) return true;
  std::vector<PendingChange> changes = std::move(pending_);
  pending_.clear();
  // Applied to the file as it is now, so values another instance wrote meanwhile stay.
  return Modify([&](RegistryKeys& keys) {
    // Replayed in the order made, so the last write of a name wins. If the file has not changed,
    // snapshot_ already holds these values and setting them again does no harm. An entry without a
    // value just creates its key.
    for (PendingChange& change : changes) {
      RegistryKey& key = keys[change.key];
      if (key.path.empty()) key.path = change.key;
      if (change.value) key.Set(std::move(*change.value));
    }
  });
}

}  // namespace lumar
