#include "cli/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

namespace lumar::cli {
namespace {

std::string ErrorText(int code) {
  return std::strerror(code);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closing can report a late write error (network file systems), so it is checked.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool ReadDescriptor(int fd, std::size_t size_hint, std::string& bytes, int& code) {
  bytes.clear();
  bytes.resize(size_hint > 0 ? size_hint + 1 : 1 << 16);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      code = errno;
      return false;
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
  return true;
}

// A name in the same folder that no other writer picks.
std::string TempNameBeside(const std::string& path) {
  std::random_device random;
  return path + ".lumar-" + std::to_string(::getpid()) + "-" + std::to_string(random()) +
         std::to_string(random());
}

// A link is replaced at its target, so the link itself stays.
std::string ResolvedPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) != nullptr) return buffer;
  return path;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteDirectly(const std::string& path, const ContentProducer& produce, std::string& error) {
  Descriptor out(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (out.get() < 0) {
    error = "cannot write " + path + ": " + ErrorText(errno);
    return false;
  }
  if (!produce([&](std::string_view piece) { return WriteAll(out.get(), piece); })) {
    error = "cannot write " + path + ": " + ErrorText(errno);
    return false;
  }
  return true;
}

bool WriteTempFile(const std::string& temp, const struct stat* old, const ContentProducer& produce,
                   std::string& error) {
  // 0666 lets the umask decide for a new file; an old file's mode is copied below.
  Descriptor out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (out.get() < 0) {
    error = ErrorText(errno);
    return false;
  }
  if (old != nullptr) {
    if (::fchmod(out.get(), old->st_mode & 07777) != 0) {
      error = ErrorText(errno);
      return false;
    }
    // Only root can give the file away; others keep their own ownership.
    if (::fchown(out.get(), old->st_uid, old->st_gid) != 0 && errno != EPERM) {
      error = ErrorText(errno);
      return false;
    }
  }
  errno = 0;
  if (!produce([&](std::string_view piece) { return WriteAll(out.get(), piece); })) {
    error = errno != 0 ? ErrorText(errno) : "the output could not be produced";
    return false;
  }
  if (::fsync(out.get()) != 0 || !out.Close()) {
    error = ErrorText(errno);
    return false;
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  int code = 0;
  if (path == "-") {
    if (ReadDescriptor(STDIN_FILENO, 0, bytes, code)) return true;
    error = "cannot read standard input: " + ErrorText(code);
    return false;
  }
  Descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (in.get() < 0 || ::fstat(in.get(), &info) != 0) {
    error = "cannot open " + path + ": " + ErrorText(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = "cannot read " + path + ": it is a folder";
    return false;
  }
  const std::size_t hint = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
  if (ReadDescriptor(in.get(), hint, bytes, code)) return true;
  error = "cannot read " + path + ": " + ErrorText(code);
  return false;
}

bool InputBytes::Load(const std::string& path, std::string& error) {
  Release();
  if (path != "-") {
    Descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0) {
      error = "cannot open " + path + ": " + ErrorText(errno);
      return false;
    }
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
      const auto size = static_cast<std::size_t>(info.st_size);
      void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, in.get(), 0);
      if (map != MAP_FAILED) {
        ::madvise(map, size, MADV_SEQUENTIAL);
        map_ = map;
        mapped_size_ = size;
        return true;
      }
    }
  }
  return ReadWholeFile(path, read_, error);
}

std::string_view InputBytes::view() const {
  if (map_ != nullptr) return {static_cast<const char*>(map_), mapped_size_};
  return read_;
}

void InputBytes::DoneWith(std::string_view part) const {
  if (map_ == nullptr || part.empty()) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(part.data());
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = (begin + part.size()) / page * page;
  if (last > first) {
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
  }
}

void InputBytes::Release() {
  if (map_ != nullptr) ::munmap(map_, mapped_size_);
  map_ = nullptr;
  mapped_size_ = 0;
  std::string().swap(read_);
}

bool SameFile(const std::string& first, const std::string& second) {
  if (first == "-" || second == "-") return false;
  struct stat a {
  }, b{};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void TempFileRegistry::Add(const std::string& path) {
  std::lock_guard lock(mutex_);
  paths_.insert(path);
}

void TempFileRegistry::Remove(const std::string& path) {
  std::lock_guard lock(mutex_);
  paths_.erase(path);
}

void TempFileRegistry::UnlinkAll() {
  std::lock_guard lock(mutex_);
  for (const auto& path : paths_) ::unlink(path.c_str());
  paths_.clear();
}

bool ReplaceFileAtomically(const std::string& path, const ContentProducer& produce,
                           std::string& error, TempFileRegistry* temps) {
  const std::string target = ResolvedPath(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    error = "cannot write " + path + ": it is a folder";
    return false;
  }
  if (exists && !S_ISREG(old.st_mode)) return WriteDirectly(path, produce, error);

  const std::string temp = TempNameBeside(target);
  if (temps != nullptr) temps->Add(temp);
  std::string why;
  bool written = WriteTempFile(temp, exists ? &old : nullptr, produce, why);
  if (written && ::rename(temp.c_str(), target.c_str()) != 0) {
    why = ErrorText(errno);
    written = false;
  }
  if (!written) ::unlink(temp.c_str());
  if (temps != nullptr) temps->Remove(temp);
  if (!written) {
    error = "cannot write " + path + ": " + why + (exists ? " (the file is left as it was)" : "");
    return false;
  }
  SyncFolder(FolderOf(target));
  return true;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t put = ::write(fd, data.data(), data.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace lumar::cli
