/*
 * Holds the line functions to their answers on texts of 12 MiB. Random text with mixed line ends
 * is split and compared with a plain byte loop that knows nothing of pieces. The same kind of text
 * then serves for copying and comparing lines, and index ranges are counted on their own to show
 * that they neither overlap nor leave gaps.
 */
#include "text/parallel_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/line_breaks.h"

namespace lumar {
namespace {

// Large enough that the work is split over several threads.
constexpr std::size_t kLargeText = 12 << 20;

// Line ends of every kind, CR LF pairs among them, so that some fall on the cuts between
// the pieces a large text is split in.
std::string MixedLineEnds(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string text;
  text.reserve(size);
  const char* const ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
  // The size is checked only before a line is added, so the text can end up to 47 bytes past it:
  // 39 letters, 6 fixed bytes and 3 of line end, begun one byte short.
  while (text.size() < size) {
    text.append(random() % 40, static_cast<char>('a' + random() % 26));
    text += "\xEF\xF0\xE8\xE2\xE5\xF2";
    text += ends[random() % 5];
  }
  return text;
}

// The text rules one byte at a time.
TextLines ReferenceSplit(const std::string& text) {
  TextLines lines;
  std::string line;
  bool open = false;
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      // Steps over the LF of a pair, so "a\r\r\nb" gives "a", "" and "b", not a second empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
      open = true;
    }
  }
  // Text after the last line end is a line of its own; a final line end adds nothing.
  if (open) lines.push_back(line);
  return lines;
}

TEST(ParallelLines, LargeTextSplitsExactlyAsByteByByte) {
  for (unsigned seed : {1U, 2U}) {
    const std::string text = MixedLineEnds(kLargeText, seed);
    EXPECT_EQ(SplitIntoLines(text), ReferenceSplit(text)) << "seed " << seed;
  }
  const std::string no_final_end = MixedLineEnds(kLargeText, 3) + "tail";
  EXPECT_EQ(SplitIntoLines(no_final_end), ReferenceSplit(no_final_end));
}

TEST(ParallelLines, LargeTextWithoutLineEndsIsOneLine) {
  const std::string text(kLargeText, 'x');
  const TextLines lines = SplitIntoLines(text);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].size(), text.size());
}

TEST(ParallelLines, CopyAndCompareLargeTexts) {
  const TextLines original = SplitIntoLines(MixedLineEnds(kLargeText, 4));
  TextLines copy = {"left over", "from before"};
  CopyLines(original, copy);
  EXPECT_EQ(copy, original);
  EXPECT_TRUE(SameLines(copy, original));
  copy[copy.size() / 2 + 7] += "!";
  EXPECT_FALSE(SameLines(copy, original));
  copy.pop_back();
  EXPECT_FALSE(SameLines(copy, original));
}

TEST(ParallelLines, RangesCoverEveryIndexOnce) {
  for (std::size_t count : {0UL, 1UL, 7UL, 1000UL}) {
    // Ranges may run at the same time. Separate ints can be written side by side, which the packed
    // bits of a vector<bool> could not.
    std::vector<int> seen(count, 0);
    ForEachLineRange(count, kLargeText, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) ++seen[i];
    });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(seen[i], 1) << count << " " << i;
  }
}

}  // namespace
}  // namespace lumar
