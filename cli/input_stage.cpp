#include "cli/input_stage.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/file_io.h"
#include "text/line_breaks.h"
#include "text/utf8_validation.h"

namespace lumar::cli {
namespace {

// A piece that finds no line end grows up to this size and is then cut where it stands, so
// that a line of hundreds of megabytes is not held whole; the cut adds a line end there.
constexpr std::size_t kLongestLine = 64 << 20;

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

// The end of the line end at `at` (a CR or an LF) in `text`, or npos when a CR stands last
// and what follows it is not known yet.
std::size_t AfterLineEnd(std::string_view text, std::size_t at, bool at_end) {
  if (text[at] == '\n') return at + 1;
  if (at + 1 < text.size()) return text[at + 1] == '\n' ? at + 2 : at + 1;
  return at_end ? at + 1 : std::string_view::npos;
}

std::size_t LastLineEndBefore(std::string_view text, std::size_t limit) {
  const auto* lf = static_cast<const char*>(::memrchr(text.data(), '\n', limit));
  // A CR counts only after that LF, so only the bytes after it are searched.
  const char* after = lf != nullptr ? lf + 1 : text.data();
  const auto rest = static_cast<std::size_t>(text.data() + limit - after);
  const auto* cr = static_cast<const char*>(::memrchr(after, '\r', rest));
  const char* last = cr != nullptr ? cr : lf;
  return last == nullptr ? std::string_view::npos : static_cast<std::size_t>(last - text.data());
}

// The temporary file that keeps a pipe's text; it has no name, so nothing is left behind.
int OpenSpoolFile(std::string& error) {
  const char* folder = std::getenv("TMPDIR");
  const std::string dir = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = dir + "/lumar-stdin-XXXXXX";
  fd = ::mkstemp(name.data());
  if (fd >= 0) {
    ::unlink(name.c_str());
    return fd;
  }
  error = "cannot keep standard input in a temporary file in " + dir + ": " + std::strerror(errno);
  return -1;
}

}  // namespace

std::size_t PieceEnd(std::string_view text, std::size_t size, bool at_end) {
  const std::size_t n = text.size();
  if (at_end && n <= size) return n;
  std::size_t limit = std::min(size, n);
  // Backwards from the wanted size: a CR standing last may still be followed by an LF.
  while (limit > 0) {
    const std::size_t at = LastLineEndBefore(text, limit);
    if (at == std::string_view::npos) break;
    const std::size_t end = AfterLineEnd(text, at, at_end);
    if (end != std::string_view::npos) return end;
    limit = at;
  }
  for (std::size_t at = std::min(size, n); at < n; ++at) {
    if (IsLineEnd(text[at])) return AfterLineEnd(text, at, at_end);
  }
  return at_end ? n : std::string_view::npos;
}

InputStage::~InputStage() {
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
}

std::string InputStage::ReadError(int code) const {
  return "cannot read " + name_ + ": " + std::strerror(code);
}

bool InputStage::Open(const std::string& path, std::string& error) {
  name_ = path == "-" ? "standard input" : path;
  if (path == "-") {
    fd_ = STDIN_FILENO;
  } else {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      error = "cannot open " + path + ": " + std::strerror(errno);
      return false;
    }
    owns_fd_ = true;
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    error = "cannot open " + name_ + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = "cannot read " + name_ + ": it is a folder";
    return false;
  }
  // Standard input may be a file read from elsewhere than its start: read as a pipe then.
  seekable_ = S_ISREG(info.st_mode) && (owns_fd_ || ::lseek(fd_, 0, SEEK_CUR) == 0);
  size_ = seekable_ ? static_cast<std::uint64_t>(info.st_size) : 0;
  if (size_ > 4 * sizes_.sample_part) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  return true;
}

bool InputStage::SameFileAs(int fd) const {
  struct stat in {};
  struct stat other {};
  // With standard output closed the input itself may have been given its number.
  if (fd_ < 0 || fd_ == fd || ::fstat(fd_, &in) != 0 || ::fstat(fd, &other) != 0) return false;
  return S_ISREG(in.st_mode) && in.st_dev == other.st_dev && in.st_ino == other.st_ino;
}

bool InputStage::Fill(std::size_t wanted, std::string& error) {
  while (held_ < wanted && !at_end_) {
    const std::size_t used = held_;
    // No more than is wanted: a small file is read in one call, into a buffer its size.
    const std::size_t ask = std::min(sizes_.block, wanted - used);
    // The buffer only grows: its room is not cleared again for every read.
    if (pending_.size() < used + ask) pending_.resize(used + ask);
    const ssize_t got = ::read(fd_, pending_.data() + used, ask);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = ReadError(errno);
      return false;
    }
    held_ = used + static_cast<std::size_t>(got);
    if (got == 0) at_end_ = true;
    const auto* nul = std::memchr(pending_.data() + used, '\0', static_cast<std::size_t>(got));
    if (nul != nullptr) {
      // The text ends here; the bytes after it stay in pending_ for ReadRest.
      text_size_ = static_cast<std::size_t>(static_cast<const char*>(nul) - pending_.data());
      at_end_ = true;
      ended_at_nul_ = true;
    }
  }
  return true;
}

std::string_view InputStage::PendingText() const {
  return Held().substr(0, text_size_);
}

std::size_t InputStage::FirstRestRead() const {
  if (!seekable_) return kRestRead;
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0 || static_cast<std::uint64_t>(at) > size_) return kRestRead;
  // One byte more than is left, to see the end in the same read.
  return std::min<std::uint64_t>(size_ - static_cast<std::uint64_t>(at), kRestRead) + 1;
}

bool InputStage::ReadRest(std::string& bytes, std::string& error) {
  bytes.swap(pending_);
  bytes.resize(held_);
  pending_.clear();
  held_ = 0;
  text_size_ = std::string::npos;
  // A small file is usually held whole by now: the room for a read is cleared before it, so
  // it is only as large as what is left (a megabyte cleared for each of a thousand small
  // files was most of their system time).
  std::size_t room = FirstRestRead();
  for (;;) {
    const std::size_t used = bytes.size();
    bytes.resize(used + room);
    const ssize_t got = ::read(fd_, bytes.data() + used, room);
    if (got < 0) {
      bytes.resize(used);
      if (errno == EINTR) continue;
      error = ReadError(errno);
      return false;
    }
    bytes.resize(used + static_cast<std::size_t>(got));
    if (got == 0) return true;
    room = kRestRead;
  }
}

bool InputStage::CopyRest(const PieceLook& put, std::string& error) {
  std::string block;
  block.swap(pending_);
  block.resize(held_);
  held_ = 0;
  text_size_ = std::string::npos;
  for (;;) {
    if (!block.empty() && !put(block)) return false;
    block.resize(kRestRead);
    const ssize_t got = ::read(fd_, block.data(), block.size());
    if (got < 0 && errno == EINTR) {
      block.clear();
      continue;
    }
    if (got < 0) {
      error = ReadError(errno);
      return false;
    }
    if (got == 0) return true;
    block.resize(static_cast<std::size_t>(got));
  }
}

InputStage::SendOutcome InputStage::SendRest(int out_fd, std::string& error) {
  if (!seekable_) return SendOutcome::kUnsupported;
  if (held_ > 0) {
    if (!WriteAll(out_fd, Held())) return SendOutcome::kWriteFailed;
    held_ = 0;
    text_size_ = std::string::npos;
  }
  const off_t start = ::lseek(fd_, 0, SEEK_CUR);
  off_t at = start;
  for (;;) {
    const ssize_t sent = ::sendfile(out_fd, fd_, &at, 1 << 30);
    if (sent > 0) continue;
    if (sent == 0) break;
    if (errno == EINTR) continue;
    if (at == start && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
      return SendOutcome::kUnsupported;
    // What only the side written to can say.
    if (errno == EPIPE || errno == ENOSPC || errno == EBADF || errno == EFBIG || errno == EDQUOT)
      return SendOutcome::kWriteFailed;
    error = "cannot copy " + name_ + " to standard output: " + std::strerror(errno);
    return SendOutcome::kFailed;
  }
  ::lseek(fd_, at, SEEK_SET);
  at_end_ = true;
  return SendOutcome::kSent;
}

bool InputStage::Rewind(std::string& error) {
  if (!seekable_ || ::lseek(fd_, 0, SEEK_SET) != 0) {
    error = ReadError(seekable_ ? errno : ESPIPE);
    return false;
  }
  held_ = 0;
  text_size_ = std::string::npos;
  at_end_ = false;
  ended_at_nul_ = false;
  scan_saw_nul_ = false;
  head_only_ = false;
  nul_at_ = UINT64_MAX;
  return true;
}

bool InputStage::NextPiece(std::string& piece, bool& last, std::string& error) {
  last = false;
  for (std::size_t wanted = sizes_.piece;; wanted *= 2) {
    if (!Fill(wanted, error)) return false;
    const std::string_view text = PendingText();
    std::size_t end = PieceEnd(text, sizes_.piece, at_end_);
    if (end == std::string::npos && text.size() >= kLongestLine) end = text.size();
    if (end == std::string::npos) continue;
    last = at_end_ && end == text.size();
    const std::size_t rest = held_ - end;
    if (pending_.capacity() <= 2 * std::max(end, sizes_.piece)) {
      // The piece takes the buffer and hands back what follows it: no copy of the piece.
      // The buffer handed back is the last piece's, as large as a piece already.
      piece.swap(pending_);
      if (pending_.size() < rest) pending_.resize(rest);
      std::memcpy(pending_.data(), piece.data() + end, rest);
      piece.resize(end);
    } else {
      // A buffer grown far past a piece (a pipe's head) is not handed on, so that the
      // pieces in flight keep to their size.
      piece.assign(text.substr(0, end));
      std::memmove(pending_.data(), pending_.data() + end, rest);
    }
    held_ = rest;
    if (text_size_ != std::string::npos) text_size_ -= end;
    return true;
  }
}

bool InputStage::ReadPart(std::uint64_t offset, bool at_line_start, std::string& part, bool& nul,
                          std::string& error) {
  std::string buffer;
  std::uint64_t at = at_line_start ? offset : offset - 1;
  bool eof = false;
  const auto more = [&](std::size_t count) {
    const std::size_t used = buffer.size();
    buffer.resize(used + count);
    std::size_t got = 0;
    while (got < count) {
      const ssize_t n =
          ::pread(fd_, buffer.data() + used + got, count - got, static_cast<off_t>(at + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = ReadError(errno);
        return false;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    at += got;
    // A part that reaches the NUL the look found ends there.
    const std::uint64_t past = at > TextEnd() ? std::min<std::uint64_t>(at - TextEnd(), got) : 0;
    buffer.resize(used + got - static_cast<std::size_t>(past));
    at -= past;
    eof = got < count || at >= TextEnd();
    return true;
  };
  const std::size_t size = sizes_.sample_part;
  if (!more(size + sizes_.block)) return false;
  const std::size_t start = at_line_start ? 0 : LineEndAfter(buffer, 0);
  for (;;) {
    const std::string_view rest = std::string_view(buffer).substr(start);
    std::size_t end = PieceEnd(rest, size, eof);
    if (end == std::string::npos && rest.size() >= kLongestLine) end = rest.size();
    if (end != std::string::npos) {
      part.assign(rest.substr(0, end));
      break;
    }
    if (!more(size)) return false;
  }
  const std::size_t at_nul = part.find('\0');
  nul = at_nul != std::string::npos;
  if (nul) part.resize(at_nul);
  return true;
}

bool InputStage::ReadSample(std::string& sample, bool& whole, std::string& error) {
  const std::size_t part = sizes_.sample_part;
  // A text that ends at a NUL is sampled up to it.
  const std::uint64_t text_end = TextEnd();
  if (!seekable_ || text_end <= 4 * part) {
    // A pipe's first bytes and a small file are read once and handed out again as pieces.
    // A small file is taken whole.
    const std::size_t first = seekable_ ? static_cast<std::size_t>(text_end) + 1 : 3 * part;
    for (std::size_t wanted = first;; wanted *= 2) {
      if (!Fill(wanted, error)) return false;
      const std::string_view text = PendingText();
      std::size_t end = PieceEnd(text, seekable_ ? text.size() : 3 * part, at_end_);
      if (end == std::string::npos && text.size() >= kLongestLine) end = text.size();
      if (end == std::string::npos) continue;
      whole = at_end_ && end == text.size();
      sample.assign(text.substr(0, end));
      return true;
    }
  }
  std::string middle;
  std::string last;
  bool nul = false;
  if (!ReadPart(0, true, sample, nul, error)) return false;
  whole = nul;  // the text ends at the NUL
  if (whole) return true;
  if (!ReadPart(text_end / 2, false, middle, nul, error) ||
      !ReadPart(text_end - part, false, last, nul, error))
    return false;
  sample += middle;
  sample += last;
  return true;
}

bool InputStage::SpoolPipe(const PieceLook& look, std::string& error) {
  const int spool = OpenSpoolFile(error);
  if (spool < 0) return false;
  // Every byte goes to the file as it came; `look` sees the text before a NUL, cut at
  // line ends.
  bool looking = true;
  bool text_ended = false;
  std::string carry;
  std::uint64_t shown = 0;  // bytes of the text before `bytes`
  const auto show = [&](std::string_view bytes, bool at_end) {
    if (text_ended) return;
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) {
      bytes = bytes.substr(0, nul);
      text_ended = true;
      scan_saw_nul_ = true;
      nul_at_ = shown + nul;
    }
    shown += bytes.size();
    if (!looking) return;
    carry += bytes;
    const bool ends = at_end || text_ended;
    std::size_t end = ends ? carry.size() : LastLineEndBefore(carry, carry.size());
    if (!ends && end != std::string::npos) end = AfterLineEnd(carry, end, false);
    if (end == std::string::npos || end == 0) return;
    looking = look(std::string_view(carry).substr(0, end));
    carry.erase(0, end);
  };
  std::string block = std::move(pending_);
  block.resize(held_);
  pending_.clear();
  held_ = 0;
  for (;;) {
    if (!block.empty() && !WriteAll(spool, block)) {
      error =
          "cannot keep standard input in a temporary file: " + std::string(std::strerror(errno));
      ::close(spool);
      return false;
    }
    show(block, false);
    block.resize(1 << 20);
    const ssize_t got = ::read(fd_, block.data(), block.size());
    if (got < 0 && errno == EINTR) {
      block.clear();
      continue;
    }
    if (got < 0) {
      error = ReadError(errno);
      ::close(spool);
      return false;
    }
    block.resize(static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  show({}, true);
  if (owns_fd_) ::close(fd_);
  fd_ = spool;
  owns_fd_ = true;
  seekable_ = true;
  size_ = static_cast<std::uint64_t>(::lseek(fd_, 0, SEEK_CUR));
  ::lseek(fd_, 0, SEEK_SET);
  held_ = 0;
  text_size_ = std::string::npos;
  at_end_ = false;
  ended_at_nul_ = false;
  return true;
}

bool InputStage::ScanWhole(const PieceLook& look, std::string& error) {
  // A small file is read once, here, and its bytes kept for the sample and the pieces.
  bool in_memory = !seekable_;
  if (seekable_ && size_ <= 4 * sizes_.sample_part) {
    if (!Fill(static_cast<std::size_t>(size_) + 1, error)) return false;
    in_memory = at_end_;  // else it grew while read: looked at where it lies
  } else if (!seekable_) {
    if (!Fill(kHeadBytes, error)) return false;
    // Bytes that are not UTF-8 settle what the rest could change: the pipe streams on. The
    // head may end inside a character, which the rest of the pipe completes.
    head_only_ = !at_end_ && !Utf8Validator().Feed(PendingText());
    if (!at_end_ && !head_only_) return SpoolPipe(look, error);
  }
  if (in_memory) {
    // The text, or its head, is in memory: shown in pieces of whole lines, and kept.
    if (ended_at_nul_) nul_at_ = text_size_;
    std::string_view rest = PendingText();
    while (!rest.empty()) {
      std::size_t end = PieceEnd(rest, sizes_.piece, true);
      if (head_only_ && end == rest.size() && !at_end_) break;  // a line the head cut
      if (!look(rest.substr(0, end))) break;
      rest.remove_prefix(end);
    }
    return true;
  }
  // `held` bytes of `storage` hold whole lines from `at` on; the storage only grows, so that
  // it is not cleared again before every read.
  std::string storage;
  std::size_t held = 0;
  std::uint64_t at = 0;
  const std::size_t size = std::max(sizes_.piece, sizes_.block);
  bool text_ends = size_ == 0;
  while (!text_ends) {
    // Grows until it holds one line at least.
    const std::size_t used = held;
    if (storage.size() < used + size) storage.resize(used + size);
    const ssize_t n = ::pread(fd_, storage.data() + used, size, static_cast<off_t>(at + used));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ReadError(errno);
      return false;
    }
    held = used + static_cast<std::size_t>(n);
    std::string_view buffer(storage.data(), held);
    const std::size_t nul = buffer.find('\0', used);
    if (nul != std::string::npos) {
      scan_saw_nul_ = true;
      nul_at_ = at + nul;
    }
    text_ends = n == 0 || nul != std::string::npos || at + held >= size_;
    if (nul != std::string::npos) {
      held = nul;
      buffer = buffer.substr(0, nul);
    }
    std::size_t end = PieceEnd(buffer, size, text_ends);
    if (end == std::string::npos && buffer.size() >= kLongestLine) end = buffer.size();
    if (end == std::string::npos) continue;
    if (!look(buffer.substr(0, end))) return true;
    held -= end;
    std::memmove(storage.data(), storage.data() + end, held);
    at += end;
    if (text_ends && held > 0 && !look(std::string_view(storage.data(), held))) return true;
  }
  return true;
}

}  // namespace lumar::cli
