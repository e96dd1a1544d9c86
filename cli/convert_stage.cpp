#include "cli/convert_stage.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/output_text.h"
#include "text/byte_translation.h"
#include "text/line_breaks.h"

namespace lumar::cli {
namespace {

// What may be in flight, pieces and their converted forms, whatever the number of threads.
constexpr std::size_t kBytesInFlight = 3 << 19;  // 1.5 MB of input
constexpr std::size_t kSmallestPiece = 32 << 10;
constexpr std::size_t kLargestPiece = 1 << 20;
constexpr int kMostThreads = 32;

enum class SlotState { kFree, kWaiting, kConverting, kDone };

struct Slot {
  std::string piece;
  bool last = false;
  ConvertedPiece out;
  SlotState state = SlotState::kFree;
};

// The pieces in a ring of slots: the calling thread reads into free slots and writes done
// slots in their order; the workers convert waiting slots.
class PieceRing {
 public:
  PieceRing(const PieceConverter& convert, int threads)
      : convert_(convert), slots_(static_cast<std::size_t>(2 * threads)) {
    for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
  }
  PieceRing(const PieceRing&) = delete;
  PieceRing& operator=(const PieceRing&) = delete;
  ~PieceRing() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    for (auto& worker : workers_) worker.join();
  }

  bool Run(const PieceSource& next, const ChunkWriter& write, std::string& error) {
    bool input_ended = false;
    for (;;) {
      while (!input_ended && read_ - written_ < slots_.size()) {
        Slot& slot = slots_[read_ % slots_.size()];
        if (!next(slot.piece, slot.last, error)) return false;  // the destructor waits
        if (slot.piece.empty()) {
          input_ended = true;
          break;
        }
        {
          std::lock_guard lock(mutex_);
          slot.state = SlotState::kWaiting;
          ++read_;
        }
        changed_.notify_one();
      }
      if (written_ == read_) return true;
      Slot& oldest = slots_[written_ % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return oldest.state == SlotState::kDone || failure_; });
        if (failure_) std::rethrow_exception(failure_);
      }
      if (!write(oldest.out.view())) return false;
      std::lock_guard lock(mutex_);
      oldest.state = SlotState::kFree;
      ++written_;
    }
  }

 private:
  void Work() {
    for (;;) {
      Slot* slot = nullptr;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closing_ || (slot = NextWaiting()) != nullptr; });
        if (slot == nullptr) return;
        slot->state = SlotState::kConverting;
      }
      try {
        convert_(slot->piece, slot->last, slot->out);
      } catch (...) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        slot->state = SlotState::kDone;
      }
      done_.notify_one();
    }
  }

  // The oldest waiting slot; called with the lock held.
  Slot* NextWaiting() {
    for (std::size_t k = written_; k < read_; ++k) {
      Slot& slot = slots_[k % slots_.size()];
      if (slot.state == SlotState::kWaiting) return &slot;
    }
    return nullptr;
  }

  const PieceConverter& convert_;
  std::vector<Slot> slots_;
  std::size_t read_ = 0;     // pieces read so far
  std::size_t written_ = 0;  // pieces written so far
  bool closing_ = false;
  std::exception_ptr failure_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable done_;
  std::vector<std::thread> workers_;
};

// Where the next line break that the line end does not already spell stands at or after
// `from`, and how long it is; `end` when there is none. A break that is the line end itself
// goes through the table unchanged (the table keeps CR and LF), so only these are rewritten.
struct Break {
  const char* at;
  std::size_t length;
};

const char* Find(const char* from, const char* end, char c) {
  const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return hit != nullptr ? static_cast<const char*>(hit) : end;
}

Break NextForeignBreak(const char* from, const char* end, std::string_view line_end) {
  if (line_end == "\n") {
    // A CR, alone or before an LF.
    const char* cr = Find(from, end, '\r');
    return {cr, cr + 1 < end && cr[1] == '\n' ? 2u : 1u};
  }
  if (line_end == "\r") {
    // An LF, alone or after a CR.
    const char* lf = Find(from, end, '\n');
    if (lf == end) return {end, 0};
    if (lf > from && lf[-1] == '\r') return {lf - 1, 2};
    return {lf, 1};
  }
  // CR LF: a lone LF or a lone CR.
  for (const char* at = from; at < end;) {
    const char* lf = Find(at, end, '\n');
    const char* cr = Find(at, lf, '\r');
    if (cr < lf && (cr + 1 != lf || lf == end)) return {cr, 1};  // a CR that no LF follows
    if (lf == end) return {end, 0};
    if (cr + 1 != lf) return {lf, 1};  // an LF without its CR
    at = lf + 1;
  }
  return {end, 0};
}

bool IsLineBreak(char c) {
  return c == '\n' || c == '\r';
}

// The piece through the table (or the encoder) in runs as long as the line breaks allow:
// a break that is not the line end is written as the line end, so the lines come out as
// SplitIntoLines ends them (CR LF, a lone LF, a lone CR), each followed by the line end.
void ConvertByTable(const Reading& reading, std::string_view piece, bool end_last_line,
                    ConvertedPiece& out) {
  const std::string_view line_end = reading.line_end;
  const std::size_t growth = reading.encoder ? Utf8Encoder::MaxOutput(1) : 1;
  char* const put = out.Room(piece.size() * std::max(growth, line_end.size()) + line_end.size());
  std::size_t used = 0;
  const auto convert = [&](const char* from, std::size_t length) {
    if (reading.encoder) {
      used += reading.encoder->Encode(std::string_view(from, length), put + used);
    } else {
      TranslateBytes(*reading.table, from, length, put + used);
      used += length;
    }
  };
  const auto end_line = [&] {
    std::memcpy(put + used, line_end.data(), line_end.size());
    used += line_end.size();
  };
  const char* at = piece.data();
  const char* const end = at + piece.size();
  while (at < end) {
    const Break next = NextForeignBreak(at, end, line_end);
    convert(at, static_cast<std::size_t>(next.at - at));
    if (next.at == end) break;
    end_line();
    at = next.at + next.length;
  }
  if (!piece.empty() && !IsLineBreak(piece.back()) && end_last_line) end_line();
  out.size = used;
}

}  // namespace

void ConvertPiece(const Reading& reading, std::string_view piece, bool last, bool as_utf8,
                  ConvertedPiece& out) {
  // The text's last line gets a line end only if it had one.
  const bool ends = !piece.empty() && (piece.back() == '\n' || piece.back() == '\r');
  if (reading.table && reading.encoder == nullptr && !as_utf8) {
    ConvertByTable(reading, piece, !last || ends, out);
    return;
  }
  if (reading.table && reading.encoder != nullptr && as_utf8) {
    ConvertByTable(reading, piece, !last || ends, out);
    return;
  }
  out.lines.clear();
  AppendLines(reading.Convert(SplitIntoLines(piece)), reading.line_end, as_utf8, out.lines,
              !last || ends);
  out.data = out.lines.data();
  out.size = out.lines.size();
}

std::size_t PieceSizeFor(int threads) {
  const auto count = static_cast<std::size_t>(std::clamp(threads, 1, kMostThreads));
  return std::clamp(kBytesInFlight / count, kSmallestPiece, kLargestPiece);
}

bool StreamPieces(const PieceSource& next, const PieceConverter& convert, const ChunkWriter& write,
                  int threads, std::string& error) {
  std::string piece;
  bool last = false;
  ConvertedPiece out;
  if (!next(piece, last, error)) return false;
  if (piece.empty()) return true;
  // One piece, or one thread: no worker is started, so a small file costs no thread.
  if (threads <= 1 || last) {
    for (;;) {
      convert(piece, last, out);
      if (!write(out.view())) return false;
      if (last) return true;
      if (!next(piece, last, error)) return false;
      if (piece.empty()) return true;
    }
  }
  PieceRing ring(convert, std::clamp(threads, 1, kMostThreads));
  bool first = true;
  const PieceSource replay = [&](std::string& into, bool& is_last, std::string& why) {
    if (!first) return next(into, is_last, why);
    first = false;
    into.swap(piece);
    is_last = last;
    return true;
  };
  return ring.Run(replay, write, error);
}

}  // namespace lumar::cli
