// How often detection shows a large text while better chains keep coming.

#include <gtest/gtest.h>

#include "detection_fixtures.h"
#include "engine/conversion_run.h"
#include "text/parallel_lines.h"

namespace lumar {
namespace {

using test::InCodePage;
using test::RussianProse;
using test::UseEnglishDefaults;

// Russian prose converted wrongly twice: several chains get better one after the other
// before the right one is found.
std::string TwiceGarbled() {
  return ConvertText(ConvertText(RussianProse(), kWindows, kDos), kKoi8, kDos);
}

// The same text, about two megabytes of it.
TextLines LargeTwiceGarbledText() {
  const std::string line = TwiceGarbled();
  return TextLines(2'000'000 / line.size() + 1, line);
}

TEST(DetectionDisplay, LargeTextIsShownOnceForBetterChainsInQuickSuccession) {
  EngineState state;
  UseEnglishDefaults(state);
  HeadlessWindow window;
  window.text_pane = LargeTwiceGarbledText();
  RunConversion(state, window);
  ASSERT_TRUE(state.detected);
  // The pane was filled by the test, then by detection's first and last better chains at
  // most; the run itself adds none for a Windows target.
  EXPECT_LE(window.text_pane_replacements, 2);
  const TextLines expected(window.text_pane.size(), RussianProse());
  EXPECT_TRUE(SameLines(window.text_pane, expected));
  EXPECT_EQ(window.report_pane.size(), 3U);
}

TEST(DetectionDisplay, SmallTextIsShownForEveryBetterChain) {
  EngineState state;
  UseEnglishDefaults(state);
  HeadlessWindow window;
  window.text_pane = {TwiceGarbled()};
  RunConversion(state, window);
  ASSERT_TRUE(state.detected);
  EXPECT_GE(window.text_pane_replacements, 4);
  EXPECT_EQ(window.text_pane, TextLines{RussianProse()});
}

}  // namespace
}  // namespace lumar
