/*
 * Sends one input's converted pieces either straight to standard output or through an atomic
 * replacement of a file. Write remembers where standard output stood, and TakeBack cuts it back to
 * that point, so TakeBack is of use only after Write. OutputCanBeTakenBack answers beforehand
 * whether this will work.
 */
#include "cli/output_stage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/write_ahead.h"

namespace lumar::cli {
namespace {

// Standard output stands at the end of a regular file, so that cutting the file back to
// where it stood loses nothing that was there before.
bool StandardOutputAtFileEnd(off_t& at) {
  struct stat out {};
  struct stat err {};
  if (::fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode)) return false;
  // A message written between the pieces would be cut away with them.
  if (::fstat(STDERR_FILENO, &err) == 0 && err.st_dev == out.st_dev && err.st_ino == out.st_ino)
    return false;
  at = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
  return at >= 0 && at == out.st_size;
}

}  // namespace

bool OutputCanBeTakenBack(const CliOptions& options) {
  if (options.in_place) return false;
  off_t at = 0;
  if (options.output.empty()) return StandardOutputAtFileEnd(at);
  struct stat info {};
  // A file that does not exist yet counts as one that can be taken back; any other stat failure
  // does not.
  if (::stat(options.output.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

bool OutputStage::TakeBack() {
  if (!to_standard_output()) return true;
  if (start_ < 0) return false;
  // Truncating does not move the file offset, so without the seek the next write would leave a gap
  // of zero bytes.
  return ::ftruncate(STDOUT_FILENO, start_) == 0 &&
         ::lseek(STDOUT_FILENO, start_, SEEK_SET) == start_;
}

OutputStage::OutputStage(const std::string& input, const CliOptions& options,
                         TempFileRegistry& temps)
    : path_(options.in_place ? input : options.output), temps_(temps) {}

WriteOutcome OutputStage::Write(const ContentProducer& produce, std::string& error) {
  bool write_failed = false;
  bool producer_failed = false;
  // A false from produce has two causes. The inner writer records a failed write, so a false
  // without that mark means the producer itself gave up.
  const auto guarded = [&](const ChunkWriter& write) {
    const bool produced = produce([&](std::string_view piece) {
      if (write(piece)) return true;
      write_failed = true;
      return false;
    });
    producer_failed = !produced && !write_failed;
    return produced;
  };
  if (to_standard_output()) {
    // The check may fill start_ and still return false, so it is reset to the value TakeBack
    // refuses.
    if (!StandardOutputAtFileEnd(start_)) start_ = -1;
    files::WriteAhead ahead(STDOUT_FILENO);
    const bool done = guarded([&](std::string_view piece) {
      ahead.Before(piece.size());
      if (!WriteAll(STDOUT_FILENO, piece)) return false;
      ahead.After(piece.size());
      return true;
    });
    ahead.Finish();
    if (done) return WriteOutcome::kWritten;
    if (producer_failed) return WriteOutcome::kProducerFailed;
    error = "cannot write standard output";
    return WriteOutcome::kWriteFailed;
  }
  std::string why;
  if (ReplaceFileAtomically(path_, guarded, why, &temps_)) return WriteOutcome::kWritten;
  // Asked before the error is passed on, because a producer that gives up also makes the
  // replacement fail.
  if (producer_failed) return WriteOutcome::kProducerFailed;
  error = why;
  return WriteOutcome::kWriteFailed;
}

}  // namespace lumar::cli
