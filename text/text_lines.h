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

// The checks on a text's bytes (a binary file, the signs and quotes a chain makes) look at
// its beginning, this far, so that a long text costs them no more than a page.
inline constexpr std::size_t kTextLookBytes = 64 * 1024;

// How often the text holds each byte value, counted as BytesHeld reads it: counted once per
// text, they answer the checks asked of it for every chain, each a walk over 256 values
// instead of over the text.
struct TextByteCounts {
  std::array<std::size_t, 256> of{};
  std::size_t bytes = 0;  // the bytes counted: whole lines, up to the first past the limit
  bool Held(unsigned char b) const { return of[b] != 0; }
};

inline TextByteCounts CountTextBytes(const TextLines& lines, std::size_t limit = kTextLookBytes) {
  TextByteCounts counts;
  for (const std::string& line : lines) {
    for (const char c : line) ++counts.of[static_cast<unsigned char>(c)];
    counts.bytes += line.size();
    if (counts.bytes >= limit) break;
  }
  return counts;
}

}  // namespace lumar
