/*
 * Reads a descriptor in pieces that the caller appends to its own buffer. Open resets all state
 * and notes a regular file's size; ReadPiece counts the bytes and compares the two at the end, so
 * a shortened file is an error, not a short text. ReadWholeFile loops over ReadPiece until at_end
 * turns true.
 */
#include "files/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumar::files {

std::string ShownName(const std::string& path) {
  return path == kStandardInput ? "standard input" : path;
}

FileReader::~FileReader() {
  Close();
}

void FileReader::Close() {
  if (fd_ >= 0 && owns_fd_) ::close(fd_);
  fd_ = -1;
  owns_fd_ = false;
}

bool FileReader::Open(const std::string& path, std::string& error) {
  Close();
  path_ = path;
  at_end_ = false;
  regular_ = false;
  size_at_open_ = 0;
  bytes_read_ = 0;
  if (path == kStandardInput) {
    // owns_fd_ stays false after the Close above, so standard input is never closed here.
    fd_ = STDIN_FILENO;
    return true;
  }
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  owns_fd_ = true;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    // The message is built before Close, which may change errno.
    error = "cannot open " + path + ": " + std::strerror(errno);
    Close();
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = "cannot read " + path + ": it is a folder";
    Close();
    return false;
  }
  regular_ = S_ISREG(info.st_mode);
  if (regular_) {
    size_at_open_ = static_cast<std::uint64_t>(info.st_size);
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  return true;
}

bool FileReader::ReadPiece(std::string& out, std::size_t limit, std::string& error) {
  // A zero limit must stop here: read would return 0 for it, which below means the end of the
  // file.
  if (at_end_ || limit == 0) return true;
  if (fd_ < 0) {
    error = "cannot read " + ShownName(path_) + ": it is not open";
    return false;
  }
  const std::size_t used = out.size();
  // Grown by the whole limit, then cut to what arrived: with 10 bytes held, a limit of 100 and 30
  // read, the size goes 10, 110, 40. A failed read cuts it back to 10.
  out.resize(used + limit);
  for (;;) {
    const ssize_t got = ::read(fd_, out.data() + used, limit);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int code = errno;
      out.resize(used);
      error = "cannot read " + ShownName(path_) + ": " + std::strerror(code);
      return false;
    }
    out.resize(used + static_cast<std::size_t>(got));
    bytes_read_ += static_cast<std::uint64_t>(got);
    if (got > 0) return true;
    at_end_ = true;
    // Only a regular file has a size to hold it to; one that grew meanwhile passes.
    if (regular_ && bytes_read_ < size_at_open_) {
      error = "cannot read " + path_ + ": the file became shorter while it was read (" +
              std::to_string(bytes_read_) + " of " + std::to_string(size_at_open_) +
              " bytes); nothing is written from it";
      return false;
    }
    return true;
  }
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   bool stop_at_nul) {
  bytes.clear();
  FileReader reader;
  if (!reader.Open(path, error)) return false;
  // One allocation for a regular file of known size (and a byte to see its end).
  if (reader.size_at_open() > 0) bytes.reserve(static_cast<std::size_t>(reader.size_at_open()) + 1);
  while (!reader.at_end()) {
    const std::size_t before = bytes.size();
    if (!reader.ReadPiece(bytes, FileReader::kPieceSize, error)) return false;
    // Only the new piece is searched. Bytes after the NUL in that piece stay in the result.
    if (stop_at_nul && std::string_view(bytes).substr(before).find('\0') != std::string::npos) {
      return true;
    }
  }
  return true;
}

}  // namespace lumar::files
