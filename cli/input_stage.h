#pragma once
// The read stage: one input's bytes, a piece at a time, each piece made of whole lines, so
// that memory stays bounded whatever the input's size. The text ends at its first NUL, as
// for the lines the engine reads.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lumar::cli {

// How large the pieces are. The conversion pieces and the sample's parts may grow past
// their size to end at a line end.
struct PieceSizes {
  std::size_t piece = 1 << 20;          // one piece of the conversion
  std::size_t sample_part = 256 << 10;  // each of the sample's three parts
  std::size_t block = 256 << 10;        // one read(): a piece in four calls
};

// Told of each piece of the whole text; false: it has seen enough.
using PieceLook = std::function<bool(std::string_view)>;

class InputStage {
 public:
  explicit InputStage(PieceSizes sizes = {}) : sizes_(sizes) {}
  InputStage(const InputStage&) = delete;
  InputStage& operator=(const InputStage&) = delete;
  ~InputStage();

  // "-" is standard input. On failure, error says why.
  bool Open(const std::string& path, std::string& error);

  // The text the reading is chosen on, whole lines: for a regular file, parts from its
  // beginning, middle and end; for a pipe, its first bytes (kept to be read again).
  // `whole` tells whether the sample holds the whole text.
  bool ReadSample(std::string& sample, bool& whole, std::string& error);

  // Shows the whole text to `look` piece by piece, then goes back to its beginning. A pipe
  // whose text does not fit in kHeadBytes is kept in a temporary file meanwhile, so that it
  // can be read again; unless its first kHeadBytes are not UTF-8: then only they are shown
  // (head_only()), and the pipe streams on.
  bool ScanWhole(const PieceLook& look, std::string& error);
  bool head_only() const { return head_only_; }

  // The next piece, of about sizes().piece bytes, ending at a line end or at the end of the
  // text; empty at the end. `last`: no piece follows.
  bool NextPiece(std::string& piece, bool& last, std::string& error);

  // Everything from where the pieces stand to the end of the input, as it came (a NUL and
  // what follows it included); the input is used up.
  bool ReadRest(std::string& bytes, std::string& error);
  // The same rest given to `put` a megabyte at a time, so that it is never held whole.
  // False: a read failed (`error` says why) or `put` took no more (error stays empty).
  bool CopyRest(const PieceLook& put, std::string& error);

  // Everything from where the pieces stand to the end of the input, as it came (a NUL and
  // what follows it included), to `out_fd`: what is held here written, the rest of a file
  // (or of a pipe kept in a temporary file) copied by the kernel without passing through
  // this process. kUnsupported: the input is a pipe, or `out_fd` takes no such copy;
  // nothing of the rest was copied then, and the pieces go on from where they stand.
  // kWriteFailed: `out_fd` took no more; kFailed: `error` says why.
  enum class SendOutcome { kSent, kUnsupported, kWriteFailed, kFailed };
  SendOutcome SendRest(int out_fd, std::string& error);

  // Whether the input is the very file `fd` is open on (the same inode).
  bool SameFileAs(int fd) const;

  // Whether the input can be read again from its beginning (a file, not a pipe).
  bool rereadable() const { return seekable_; }
  // Whether the sample is parts of the text rather than the whole of it: a file larger
  // than four of its parts.
  bool sampled_in_parts() const { return seekable_ && size_ > 4 * sizes_.sample_part; }
  // Back to the beginning of the input, as just opened: nothing of it read out yet.
  bool Rewind(std::string& error);

  // Whether the text read so far ended at a NUL byte (the bytes after it are not text).
  bool ended_at_nul() const { return ended_at_nul_ || scan_saw_nul_; }
  // Whether the pieces read so far met the NUL byte that ends the text.
  bool pieces_met_nul() const { return ended_at_nul_; }

  // What a pipe may keep in memory before it is kept in a temporary file.
  static constexpr std::size_t kHeadBytes = 4 << 20;
  const PieceSizes& sizes() const { return sizes_; }
  void set_piece_size(std::size_t size) { sizes_.piece = size; }

 private:
  // ReadRest reads a megabyte at a time, but first only what a file has left.
  static constexpr std::size_t kRestRead = std::size_t{1} << 20;
  std::size_t FirstRestRead() const;
  bool Fill(std::size_t wanted, std::string& error);
  bool ReadPart(std::uint64_t offset, bool at_line_start, std::string& part, bool& nul,
                std::string& error);
  bool SpoolPipe(const PieceLook& look, std::string& error);
  std::string ReadError(int code) const;
  std::string_view PendingText() const;  // pending_ up to a NUL
  std::string_view Held() const { return std::string_view(pending_).substr(0, held_); }
  // Where the text ends: at the NUL the look over the whole text found, else at the end.
  std::uint64_t TextEnd() const { return std::min(size_, nul_at_); }

  PieceSizes sizes_;
  std::string name_;
  int fd_ = -1;
  bool owns_fd_ = false;
  bool seekable_ = false;
  std::uint64_t size_ = 0;
  std::string pending_;                        // read, not yet handed out, then room
  std::size_t held_ = 0;                       // how much of pending_ is read bytes
  std::size_t text_size_ = std::string::npos;  // where a NUL in pending_ ends the text
  bool at_end_ = false;
  bool ended_at_nul_ = false;
  bool scan_saw_nul_ = false;
  bool head_only_ = false;
  std::uint64_t nul_at_ = UINT64_MAX;  // where ScanWhole found the text's NUL
};

// Where a piece of `text` may end so that its lines are the whole text's lines: the last
// line end at or before `size` (never between the CR and the LF of one line end), else the
// first one after it. `at_end`: nothing follows the text. npos when more bytes are needed.
std::size_t PieceEnd(std::string_view text, std::size_t size, bool at_end);

}  // namespace lumar::cli
