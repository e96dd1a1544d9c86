#include "cli/output_text.h"

#include <array>
#include <string>

#include "text/windows1251.h"

namespace lumar::cli {
namespace {

constexpr std::size_t kPieceSize = 1 << 20;

// The UTF-8 form of each Windows-1251 byte, taken once from the program's one map.
struct Utf8Forms {
  std::array<std::array<char, 3>, 256> bytes{};
  std::array<unsigned char, 256> length{};

  Utf8Forms() {
    for (int b = 0; b < 256; ++b) {
      const std::string form = Windows1251ToUtf8(std::string(1, static_cast<char>(b)));
      length[b] = static_cast<unsigned char>(form.size());
      for (std::size_t k = 0; k < form.size() && k < 3; ++k) bytes[b][k] = form[k];
    }
  }
};

const Utf8Forms& Forms() {
  static const Utf8Forms forms;
  return forms;
}

void AppendUtf8(std::string& out, const std::string& line) {
  const Utf8Forms& forms = Forms();
  // The exact size first: growing by three bytes a byte would touch memory never used.
  std::size_t size = 0;
  for (const char c : line) size += forms.length[static_cast<unsigned char>(c)];
  const std::size_t start = out.size();
  out.resize(start + size);
  char* put = out.data() + start;
  for (const char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      *put++ = c;
      continue;
    }
    const auto& form = forms.bytes[b];
    const unsigned char length = forms.length[b];
    for (unsigned char k = 0; k < length; ++k) put[k] = form[k];
    put += length;
  }
}

}  // namespace

std::string_view ChooseLineEnd(EolChoice choice, std::string_view input) {
  if (choice == EolChoice::kLf) return "\n";
  if (choice == EolChoice::kCrLf) return "\r\n";
  input = input.substr(0, input.find('\0'));
  const std::size_t end = input.find_first_of("\r\n");
  const bool crlf = end != std::string_view::npos && input[end] == '\r' && end + 1 < input.size() &&
                    input[end + 1] == '\n';
  return crlf ? "\r\n" : "\n";
}

bool WriteLines(const TextLines& lines, std::string_view line_end, bool as_utf8,
                const ChunkWriter& write) {
  std::string piece;
  piece.reserve(kPieceSize + 4096);
  for (const auto& line : lines) {
    if (as_utf8)
      AppendUtf8(piece, line);
    else
      piece += line;
    piece += line_end;
    if (piece.size() >= kPieceSize) {
      if (!write(piece)) return false;
      piece.clear();
    }
  }
  return piece.empty() || write(piece);
}

}  // namespace lumar::cli
