#pragma once
// Room on the disk allocated a step ahead of a file's writes. On ext4 a write into room not
// yet allocated reserves each 4 KB block on its own (delayed allocation: a reservation, a
// quota charge and an extent-status entry per block), which is most of what writing a large
// file costs the writer; room allocated ahead, in one call per step, takes that out of the
// writes. Only a regular file on ext4 gets it (tmpfs, for one, would clear the pages ahead
// of the writes), and only past the first step, so that a small output costs no call.
// Finish gives back the room past the last byte written; a run stopped before that leaves
// at most one step of it (32 MB at the most) past the file's end, which no read sees.

#include <sys/types.h>

#include <cstddef>

namespace lumar::files {

class WriteAhead {
 public:
  // `fd` is written from where it stands (or at its end, opened to append).
  explicit WriteAhead(int fd) : fd_(fd) {}
  WriteAhead(const WriteAhead&) = delete;
  WriteAhead& operator=(const WriteAhead&) = delete;

  // Before `bytes` are written at the end of what was written so far.
  void Before(std::size_t bytes);
  // After `bytes` were written.
  void After(std::size_t bytes) {
    written_ += bytes;
    written_end_ += static_cast<off_t>(bytes);
  }
  // The room past what was written is given back, if the file still ends there (nothing
  // else wrote past it meanwhile).
  void Finish();

  static constexpr off_t kStep = off_t{2} << 20;
  static constexpr off_t kLargestStep = off_t{32} << 20;

 private:
  void LookAtFile();

  int fd_;
  std::size_t written_ = 0;
  bool looked_ = false;  // whether the file was looked at
  bool on_ = false;      // a regular file on ext4 that takes the calls
  off_t written_end_ = 0;
  off_t allocated_end_ = 0;  // room allocated up to here, past written_end_
};

}  // namespace lumar::files
