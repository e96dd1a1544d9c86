#pragma once
// The convert stage: pieces of the text, in their order, converted on several threads and
// handed on in the same order. Threads add speed, not memory: at most a fixed number of
// bytes is in flight whatever their number.

#include <functional>
#include <string>
#include <string_view>

#include "cli/file_io.h"
#include "cli/reading_stage.h"

namespace lumar::cli {

// The bytes of one piece of whole lines once converted: lines split, converted by the
// reading, written with its line end (as UTF-8 when asked). `last`: the text's last piece,
// whose last line keeps the text's own ending. `out` is replaced.
void ConvertPiece(const Reading& reading, std::string_view piece, bool last, bool as_utf8,
                  std::string& out);

// The next piece into `piece` (empty at the end), `last` when none follows; false on a
// read error, `error` says why.
using PieceSource = std::function<bool(std::string& piece, bool& last, std::string& error)>;
using PieceConverter = std::function<void(std::string_view piece, bool last, std::string& out)>;

// Every piece of `next`, converted, to `write` in order. With more than one thread the
// pieces are converted on `threads` threads, at most two per thread at a time. A failed
// write stops the stream (error stays empty); a failed read says why in `error`.
bool StreamPieces(const PieceSource& next, const PieceConverter& convert, const ChunkWriter& write,
                  int threads, std::string& error);

// The size of a piece for `threads` threads, so that what is in flight stays the same.
std::size_t PieceSizeFor(int threads);

}  // namespace lumar::cli
