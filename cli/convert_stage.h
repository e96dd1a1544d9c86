#pragma once
// The convert stage: pieces of the text, in their order, converted on several threads and
// handed on in the same order. Threads add speed, not memory: at most a fixed number of
// bytes is in flight whatever their number.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cli/file_io.h"
#include "cli/reading_stage.h"

namespace lumar::cli {

// A piece's converted bytes: the first `size` bytes at `data`, in a buffer that is kept
// from piece to piece, so that it is neither cleared nor allocated again. A table writes
// into `room`, the lines' way appends to `lines`.
struct ConvertedPiece {
  std::unique_ptr<char[]> room;
  std::size_t room_size = 0;
  std::string lines;
  const char* data = nullptr;
  std::size_t size = 0;
  std::string_view view() const { return std::string_view(data, size); }
  // Room for at least `bytes` bytes at the room's start; what was there may be lost. The
  // room is not cleared, so its pages are touched only where bytes are written (a UTF-8
  // room is three times the piece, the text about twice); and it grows by more than is
  // asked, as pieces end at line ends and their sizes differ by a few bytes.
  char* Room(std::size_t bytes) {
    if (room_size < bytes) {
      room.reset();
      room_size = bytes + bytes / 16;
      room.reset(new char[room_size]);
    }
    data = room.get();
    return room.get();
  }
};

// The bytes of one piece of whole lines once converted: lines split, converted by the
// reading, written with its line end (as UTF-8 when asked). `last`: the text's last piece,
// whose last line keeps the text's own ending. `out` is replaced.
void ConvertPiece(const Reading& reading, std::string_view piece, bool last, bool as_utf8,
                  ConvertedPiece& out);

// The next piece into `piece` (empty at the end), `last` when none follows; false on a
// read error, `error` says why.
using PieceSource = std::function<bool(std::string& piece, bool& last, std::string& error)>;
using PieceConverter = std::function<void(std::string_view piece, bool last, ConvertedPiece& out)>;

// Every piece of `next`, converted, to `write` in order. With more than one thread the
// pieces are converted on `threads` threads, at most two per thread at a time. A failed
// write stops the stream (error stays empty); a failed read says why in `error`.
bool StreamPieces(const PieceSource& next, const PieceConverter& convert, const ChunkWriter& write,
                  int threads, std::string& error);

// The size of a piece for `threads` threads, so that what is in flight stays the same.
std::size_t PieceSizeFor(int threads);

}  // namespace lumar::cli
