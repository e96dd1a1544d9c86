/*
 * Checks how DrawConfirmationSample picks words from the lines of a text: a short text gives its
 * usable words in order, a longer one is thinned to a limit but still reaches from beginning to
 * end. For long texts the tests look at size, front and back, which leaves the exact picks open.
 */
#include "engine/confirmation_sample.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "text/test_text.h"

namespace lumar {
namespace {

using test::W;

TEST(ConfirmationSample, ShortTextGivesEveryWordTheDetectionWouldConsiderInOrder) {
  const TextLines lines = {W("Привет, мир! Hello 2024"), W("как дела? ж ж"), "", W("мир")};
  const std::vector<std::string> expected = {W("Привет"), W("мир"), W("как"), W("дела"),
                                             W("ж"),      W("ж"),   W("мир")};
  EXPECT_EQ(DrawConfirmationSample(lines), expected);
}

// "абба" is left out too, although it holds two different letters, while the lone "ж" in the test
// above is kept.
TEST(ConfirmationSample, LeavesOutWordsOfOneRepeatedLetterAndOverlongWords) {
  const TextLines lines = {W("ааа слово превысокомногорассмотрительствующий абба")};
  EXPECT_EQ(DrawConfirmationSample(lines), std::vector<std::string>{W("слово")});
}

TEST(ConfirmationSample, ThinsAShortTextEvenlyToTheLimit) {
  TextLines lines;
  for (int i = 0; i < 100; ++i) lines.push_back(W(i < 50 ? "начало" : "конец"));
  const auto sample = DrawConfirmationSample(lines, 10);
  ASSERT_EQ(sample.size(), 10U);
  EXPECT_EQ(sample.front(), W("начало"));
  EXPECT_EQ(sample.back(), W("конец"));
}

TEST(ConfirmationSample, LongTextIsSampledAtItsBeginningMiddleAndEnd) {
  TextLines lines;
  const std::string filler = W(" слово");
  for (int i = 0; i < 30000; ++i) {
    // Ten lines in 30000 carry each of these markers, the second group starting exactly halfway,
    // so words have to be drawn close to those places to be found.
    const char* marker = i < 10 ? "начало" : (i >= 15000 && i < 15010) ? "середина" : "слово";
    std::string line = W(marker);
    lines.push_back(line + filler);
  }
  lines.back() = W("конец");
  const auto sample = DrawConfirmationSample(lines);
  ASSERT_EQ(sample.size(), kConfirmationSampleSize);
  EXPECT_EQ(sample.front(), W("начало"));
  EXPECT_NE(std::find(sample.begin(), sample.end(), W("середина")), sample.end());
  EXPECT_EQ(sample.back(), W("конец"));
}

// With all 40000 words in one line, picking by line number alone could not reach both halves.
TEST(ConfirmationSample, OneHugeLineIsSampledInsideTheLineToo) {
  std::string line;
  for (int i = 0; i < 40000; ++i) line += W(i < 20000 ? "один " : "два ");
  const auto sample = DrawConfirmationSample({line});
  ASSERT_EQ(sample.size(), kConfirmationSampleSize);
  EXPECT_EQ(sample.front(), W("один"));
  EXPECT_EQ(sample.back(), W("два"));
}

TEST(ConfirmationSample, EmptyTextAndZeroLimitGiveNothing) {
  EXPECT_TRUE(DrawConfirmationSample({}).empty());
  EXPECT_TRUE(DrawConfirmationSample({W("слово")}, 0).empty());
}

}  // namespace
}  // namespace lumar
