#include "files/atomic_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

namespace lumar::files {

namespace {

// A name in the same folder that no other writer picks; rename works only within one
// file system, and the folder is the one place sure to be on the target's.
std::string TempNameBeside(const std::string& path) {
  std::random_device random;
  return path + ".lumar-" + std::to_string(::getpid()) + "-" + std::to_string(random()) +
         std::to_string(random());
}

bool WriteAllTo(int fd, std::string_view data, int& code) {
  while (!data.empty()) {
    const ssize_t put = ::write(fd, data.data(), data.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      code = errno;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

// A system that keeps no such attribute, or will not let this user set it, leaves it off;
// the text itself is what must not be lost.
bool IgnorableAttributeError(int code) {
  return code == ENOTSUP || code == EPERM || code == EACCES || code == EOPNOTSUPP;
}

bool CopyAttributes(int from, int to, int& code) {
  std::vector<char> names(1024);
  ssize_t length = 0;
  for (;;) {
    length = ::flistxattr(from, names.data(), names.size());
    if (length >= 0) break;
    if (errno != ERANGE) return IgnorableAttributeError(code = errno);
    names.resize(names.size() * 2);
  }
  std::vector<char> value(256);
  for (ssize_t at = 0; at < length;) {
    const char* name = names.data() + at;
    at += static_cast<ssize_t>(std::strlen(name)) + 1;
    ssize_t size = 0;
    for (;;) {
      size = ::fgetxattr(from, name, value.data(), value.size());
      if (size >= 0 || errno != ERANGE) break;
      value.resize(value.size() * 2);
    }
    if (size < 0) continue;
    if (::fsetxattr(to, name, value.data(), static_cast<std::size_t>(size), 0) != 0 &&
        !IgnorableAttributeError(errno)) {
      code = errno;
      return false;
    }
  }
  return true;
}

std::string Reason(int code) {
  return code != 0 ? std::strerror(code) : "the text could not be written";
}

}  // namespace

bool AtomicFileWriter::Fail(std::string& error, int code) {
  const bool existed = target_.kind == TargetKind::kRegularFile;
  error = "cannot write " + path_ + ": " + Reason(code) +
          (existed ? " (the file is left as it was)" : "");
  Abandon();
  return false;
}

bool AtomicFileWriter::Begin(const std::string& path, std::string& error, mode_t new_file_mode) {
  Abandon();
  path_ = path;
  write_error_ = 0;
  failed_ = false;
  if (!ResolveWriteTarget(path, target_, error)) return false;
  if (target_.kind == TargetKind::kDevice) {
    // Renaming over a device would replace the device itself.
    fd_ = ::open(target_.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) return Fail(error, errno);
    return true;
  }
  temp_ = TempNameBeside(target_.path);
  // A new file gets the usual mode, as the umask has it; a copy of an old one is the
  // user's alone until it has the old file's owner and mode.
  const mode_t mode = target_.kind == TargetKind::kNewFile ? new_file_mode : 0600;
  if (temps_ != nullptr) temps_->Add(temp_);
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd_ < 0) {
    const int code = errno;
    if (temps_ != nullptr) temps_->Remove(temp_);
    temp_.clear();
    return Fail(error, code);
  }
  ahead_.emplace(fd_);
  return true;
}

bool AtomicFileWriter::Write(std::string_view piece) {
  if (failed_) return false;
  if (fd_ < 0) {
    failed_ = true;
    write_error_ = EBADF;
    return false;
  }
  if (ahead_) ahead_->Before(piece.size());
  if (!WriteAllTo(fd_, piece, write_error_)) failed_ = true;
  if (!failed_ && ahead_) ahead_->After(piece.size());
  return !failed_;
}

bool AtomicFileWriter::GiveOwnerModeAndAttributes(int& code) {
  const struct stat& old = target_.info;
  // Only root may give a file away, and a user only to a group of theirs; what cannot be
  // kept is left as the user's own.
  if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
    if (errno != EPERM) return (code = errno, false);
    ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
  }
  const int from = ::open(target_.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (from >= 0) {
    const bool copied = CopyAttributes(from, fd_, code);
    ::close(from);
    if (!copied) return false;
  }
  // After the owner and the attributes: a change of owner clears the special bits.
  if (::fchmod(fd_, old.st_mode & 07777) != 0) return (code = errno, false);
  return true;
}

bool AtomicFileWriter::Commit(std::string& error) {
  if (fd_ < 0) return Fail(error, write_error_ != 0 ? write_error_ : EBADF);
  if (failed_) return Fail(error, write_error_);
  if (target_.kind == TargetKind::kDevice) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail(error, errno);
    return true;
  }
  int code = 0;
  errno = 0;
  if (target_.kind == TargetKind::kRegularFile && !GiveOwnerModeAndAttributes(code)) {
    return Fail(error, code);
  }
  if (ahead_) ahead_->Finish();
  if (::fsync(fd_) != 0) return Fail(error, errno);
  const int fd = fd_;
  fd_ = -1;
  // Closing can report a late write error (network file systems).
  if (::close(fd) != 0) return Fail(error, errno);
  if (::rename(temp_.c_str(), target_.path.c_str()) != 0) return Fail(error, errno);
  if (temps_ != nullptr) temps_->Remove(temp_);
  temp_.clear();
  SyncFolder(FolderOfPath(target_.path));
  return true;
}

void AtomicFileWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    if (temps_ != nullptr) temps_->Remove(temp_);
    temp_.clear();
  }
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error,
                 TempFileRegistry* temps, mode_t new_file_mode) {
  AtomicFileWriter writer(temps);
  if (!writer.Begin(path, error, new_file_mode)) return false;
  writer.Write(bytes);
  return writer.Commit(error);
}

}  // namespace lumar::files
