#include "text/text_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace lumar {
namespace {

// The counts and the bytes held stop at the same place: after the whole line that reaches the
// limit, so that a check answered from the counts sees what one reading the lines saw.
TEST(TextByteCounts, StopAfterTheLineThatReachesTheLimit) {
  const TextLines lines = {"ab", "\xAB\xBB", "\x01\x01\x01", "\xB9"};
  struct Case {
    std::size_t limit;
    std::size_t bytes;
    bool control_held;
    bool number_sign_held;
  };
  const Case cases[] = {
      {1, 2, false, false},  // the first line is counted whole
      {4, 4, false, false}, {5, 7, true, false},
      {8, 8, true, true},   {kTextLookBytes, 8, true, true},
  };
  for (const Case& c : cases) {
    const TextByteCounts counts = CountTextBytes(lines, c.limit);
    const std::array<bool, 256> held = BytesHeld(lines, c.limit);
    EXPECT_EQ(counts.bytes, c.bytes) << c.limit;
    EXPECT_EQ(counts.Held(0x01), c.control_held) << c.limit;
    EXPECT_EQ(counts.Held(0xB9), c.number_sign_held) << c.limit;
    for (int b = 0; b < 256; ++b) {
      EXPECT_EQ(counts.Held(static_cast<unsigned char>(b)), held[static_cast<std::size_t>(b)])
          << c.limit << " byte " << b;
    }
  }
  EXPECT_EQ(CountTextBytes(lines).of[0x01], 3U);
  EXPECT_EQ(CountTextBytes(lines).of['a'], 1U);
}

}  // namespace
}  // namespace lumar
