#include "cli/output_text.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "text/utf8_encoder.h"

namespace lumar::cli {
namespace {

constexpr std::size_t kPieceSize = 1 << 20;

// Output gathered into one buffer of a megabyte and handed to the writer whole: lines are
// copied or encoded straight into it, never into a string of their own.
class PieceBuffer {
 public:
  explicit PieceBuffer(const ChunkWriter& write)
      : write_(write), bytes_(std::make_unique<char[]>(kPieceSize)) {}

  // Appends the bytes, as UTF-8 through `encoder` when there is one. A line longer than the
  // buffer goes out in several pieces; each byte is encoded on its own, so any cut is fine.
  bool Put(std::string_view bytes, const Utf8Encoder* encoder) {
    const std::size_t growth = encoder != nullptr ? Utf8Encoder::MaxOutput(1) : 1;
    while (!bytes.empty()) {
      const std::size_t take = std::min(bytes.size(), (kPieceSize - used_) / growth);
      if (take == 0) {
        if (!Flush()) return false;
        continue;
      }
      const std::string_view part = bytes.substr(0, take);
      if (encoder != nullptr) {
        used_ += encoder->Encode(part, bytes_.get() + used_);
      } else {
        std::memcpy(bytes_.get() + used_, part.data(), take);
        used_ += take;
      }
      bytes.remove_prefix(take);
    }
    return true;
  }

  bool Flush() {
    if (used_ == 0) return true;
    const std::size_t used = used_;
    used_ = 0;
    return write_(std::string_view(bytes_.get(), used));
  }

 private:
  const ChunkWriter& write_;
  std::unique_ptr<char[]> bytes_;
  std::size_t used_ = 0;
};

}  // namespace

std::string_view ChooseLineEnd(EolChoice choice, std::string_view input) {
  if (choice == EolChoice::kLf) return "\n";
  if (choice == EolChoice::kCrLf) return "\r\n";
  input = input.substr(0, input.find('\0'));
  const std::size_t end = input.find_first_of("\r\n");
  const bool crlf = end != std::string_view::npos && input[end] == '\r' && end + 1 < input.size() &&
                    input[end + 1] == '\n';
  if (crlf) return "\r\n";
  // A text whose lines end in a lone CR keeps them so.
  if (end != std::string_view::npos && input[end] == '\r') return "\r";
  return "\n";
}

void AppendLines(const TextLines& lines, std::string_view line_end, bool as_utf8, std::string& out,
                 bool end_last_line) {
  const std::size_t growth = as_utf8 ? Utf8Encoder::MaxOutput(1) : 1;
  std::size_t most = out.size();
  for (const auto& line : lines) most += line.size() * growth + line_end.size();
  const Utf8Encoder encoder;
  std::size_t used = out.size();
  out.resize(most);
  char* const put = out.data();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (as_utf8) {
      used += encoder.Encode(line, put + used);
    } else {
      std::memcpy(put + used, line.data(), line.size());
      used += line.size();
    }
    if (end_last_line || k + 1 < lines.size()) {
      std::memcpy(put + used, line_end.data(), line_end.size());
      used += line_end.size();
    }
  }
  out.resize(used);
}

bool WriteLines(const TextLines& lines, std::string_view line_end, bool as_utf8,
                const ChunkWriter& write, bool end_last_line) {
  // Windows-1251 lines: their own bytes become UTF-8, the line end stays ASCII.
  const Utf8Encoder encoder;
  const Utf8Encoder* utf8 = as_utf8 ? &encoder : nullptr;
  PieceBuffer out(write);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (!out.Put(lines[k], utf8)) return false;
    if ((end_last_line || k + 1 < lines.size()) && !out.Put(line_end, nullptr)) return false;
  }
  return out.Flush();
}

}  // namespace lumar::cli
