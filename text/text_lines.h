#pragma once
// The working text: an ordered list of 8-bit lines without line-break characters (the HTML
// line-break tag may leave the pair LF CR inside a line until the text passes the pane).

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace lumar {

using TextLines = std::vector<std::string>;

// Which byte values the text holds, read whole line by whole line until `limit` bytes have
// been seen, so that a check on a long text looks at its beginning only.
inline std::array<bool, 256> BytesHeld(const TextLines& lines, std::size_t limit) {
  std::array<bool, 256> held{};
  std::size_t bytes = 0;
  for (const std::string& line : lines) {
    for (const char c : line) held[static_cast<unsigned char>(c)] = true;
    bytes += line.size();
    if (bytes >= limit) break;
  }
  return held;
}

}  // namespace lumar
