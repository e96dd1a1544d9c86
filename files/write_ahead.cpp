#include "files/write_ahead.h"

#if defined(__linux__)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#endif

namespace lumar::files {

#if defined(__linux__)
namespace {

constexpr decltype(statfs::f_type) kExt4Magic = 0xEF53;

}  // namespace

void WriteAhead::LookAtFile() {
  looked_ = true;
  struct stat info {};
  struct statfs volume {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (::fstatfs(fd_, &volume) != 0 || volume.f_type != kExt4Magic) return;
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0) return;
  written_end_ = (flags & O_APPEND) != 0 ? info.st_size : ::lseek(fd_, 0, SEEK_CUR);
  on_ = written_end_ >= 0;
}

void WriteAhead::Before(std::size_t bytes) {
  if (!looked_) {
    if (written_ + bytes <= static_cast<std::size_t>(kStep)) return;
    LookAtFile();
  }
  if (!on_) return;
  const off_t end = written_end_ + static_cast<off_t>(bytes);
  if (end <= allocated_end_) return;
  const off_t from = std::max(allocated_end_, written_end_);
  // A step that grows with the file keeps it in few extents.
  const off_t step = std::clamp(static_cast<off_t>(written_ / 2), kStep, kLargestStep);
  // A failure (no room left, a file of blocks rather than extents) leaves the writes to do
  // as they always did.
  if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, from, end + step - from) != 0) {
    on_ = false;
    return;
  }
  allocated_end_ = end + step;
}

void WriteAhead::Finish() {
  if (allocated_end_ <= written_end_) return;
  allocated_end_ = 0;
  on_ = false;
  struct stat info {};
  // Cutting the file where it ends frees the blocks past its end and changes no byte.
  if (::fstat(fd_, &info) == 0 && info.st_size == written_end_) ::ftruncate(fd_, written_end_);
}
#else
// Allocating ahead is a Linux call; elsewhere the writes take their room as they go.
void WriteAhead::LookAtFile() {
  looked_ = true;
}
void WriteAhead::Before(std::size_t) {}
void WriteAhead::Finish() {}
#endif

}  // namespace lumar::files
