/*
 * Checks how text is cut into lines and put together again. Splitting whole text takes CR, LF and
 * CR LF each as one line end, while splitting pane lines takes LF CR as one break too. Expected
 * results are written out by hand, except where two splits of the same lines are compared.
 */
#include "text/line_breaks.h"

#include <gtest/gtest.h>

namespace lumar {
namespace {

TEST(SplitIntoLines, LineEndsAndNul) {
  // The text with the NUL is given its length, 9, because a plain literal would end at the NUL and
  // the split would never meet the bytes behind it.
  const std::pair<std::string, TextLines> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\rc\r", {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
      {"a\r\n\r\n", {"a", ""}},
      {std::string("ab\0cd\r\nef", 9), {"ab"}},
      {"\r\n", {""}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(SplitIntoLines(text), lines) << text;
}

TEST(JoinWithCrLf, EveryLineEndsWithCrLf) {
  EXPECT_EQ(JoinWithCrLf({}), "");
  EXPECT_EQ(JoinWithCrLf({"a", ""}), "a\r\n\r\n");
  EXPECT_EQ(SplitIntoLines(JoinWithCrLf({"x", "", "y"})), (TextLines{"x", "", "y"}));
}

TEST(SplitPaneLines, EachBreakPairIsOneBreak) {
  EXPECT_EQ(SplitPaneLines({"a\n\rb", "c"}), (TextLines{"a", "b", "c"}));
  EXPECT_EQ(SplitPaneLines({"a\r\nb\nc\rd"}), (TextLines{"a", "b", "c", "d"}));
  // A break at the very end leaves an empty line here, whereas SplitIntoLines gives only "a" for
  // "a\r\n".
  EXPECT_EQ(SplitPaneLines({"a\n\r"}), (TextLines{"a", ""}));
  EXPECT_EQ(SplitPaneLines({"a\n\r\n\rb"}), (TextLines{"a", "", "b"}));
  EXPECT_EQ(SplitPaneLines({"plain", ""}), (TextLines{"plain", ""}));
}

}  // namespace
}  // namespace lumar

namespace lumar {
namespace {

TEST(SplitPaneLines, TakingTheLinesOverGivesTheSameSplit) {
  const TextLines cases[] = {{}, {"plain", "", "text"}, {"a\n\rb", "c"}, {"x", "y\r\n", "z\rw"}};
  for (const auto& lines : cases) {
    TextLines taken = lines;
    EXPECT_EQ(SplitPaneLines(std::move(taken)), SplitPaneLines(lines));
  }
}

TEST(HasLineBreak, EitherByte) {
  EXPECT_FALSE(HasLineBreak("plain text"));
  EXPECT_TRUE(HasLineBreak("a\nb"));
  EXPECT_TRUE(HasLineBreak("a\r"));
  EXPECT_FALSE(HasLineBreak(""));
}

}  // namespace
}  // namespace lumar
