/*
 * Checks the report that WriteDetectionReport builds from the engine state: optional decoder
 * lines, a heading with the percentage, a line for each step of the best chain and a UTF-8 line.
 * The tests fill the state by hand, without running detection, then compare the window's report
 * pane and scroll bar. The rounding of percentages is checked on its own.
 */
#include "engine/detection_report.h"

#include <gtest/gtest.h>

#include "engine/headless_window.h"

namespace lumar {
namespace {

// 5 of 8 is 62.5% and goes up to 63; 2 of 3 is 66.7% and gives 67. A total of 0 gives 0 instead of
// a division by zero.
TEST(DetectionPercentage, RoundsHalfUp) {
  EXPECT_EQ(DetectionPercentage(2, 3), 67);
  EXPECT_EQ(DetectionPercentage(5, 8), 63);
  EXPECT_EQ(DetectionPercentage(1, 2), 50);
  EXPECT_EQ(DetectionPercentage(20, 25), 80);
  EXPECT_EQ(DetectionPercentage(0, 25), 0);
  EXPECT_EQ(DetectionPercentage(0, 0), 0);
}

struct ReportCase {
  // Becomes the end of the generated test's name, so it has to be unique and hold only characters
  // GoogleTest accepts, such as letters and digits.
  const char* name;
  bool english;
  bool base64;
  bool quoted;
  // Step numbers, first step first; zeros fill the rest, so Chain{} has no steps.
  Chain chain;
  bool utf8;
  TextLines expected;
};

class DetectionReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(DetectionReport, WritesTheLinesOfTheBestChain) {
  const auto& c = GetParam();
  EngineState state;
  state.cfg.English = c.english;
  state.base64 = c.base64;
  state.quoted_printable = c.quoted;
  state.utf8_source = c.utf8;
  // A sample that is not empty makes the report treat the text as found: the scroll bar test sets
  // no percentage and still gets the chain lines, while the not-found test leaves the sample
  // empty.
  state.detection.sample = {"a"};
  state.detection.best_chain = c.chain;
  state.detection.best_percentage = 92;
  HeadlessWindow window;
  window.report_pane = {"old line"};
  WriteDetectionReport(state, window);
  EXPECT_EQ(window.report_pane, c.expected);
}

// Start of the heading shared by the Russian cases, up to the 92 set in the test body; each case
// adds the percent sign and its own ending.
const std::string kRuDetected =
    "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 \xF2\xE5\xEA\xF1\xF2 \xF0\xE0\xF1\xEF\xEE\xE7\xED\xE0\xED "
    "\xED\xE0 92";

// Chain {1, 12} gives two lines in chain order: step 1 is Windows to Dos, step 12 is ISO 8859-5 to
// KOI-8. The heading without conversion needs both an empty chain and no UTF-8 source, as Utf8Only
// shows.
INSTANTIATE_TEST_SUITE_P(
    BothLanguages, DetectionReport,
    ::testing::Values(
        ReportCase{"Unconverted",
                   true,
                   false,
                   false,
                   Chain{},
                   false,
                   {"Russian text detected 92% without convertion"}},
        ReportCase{"Koi8",
                   true,
                   false,
                   false,
                   {8},
                   false,
                   {"Russian text detected 92% when converted:", "    KOI-8  ->  Windows"}},
        ReportCase{"TwiceInChainOrder",
                   true,
                   false,
                   false,
                   {1, 12},
                   false,
                   {"Russian text detected 92% when converted:", "    Windows  ->  Dos",
                    "    ISO 8859-5  ->  KOI-8"}},
        ReportCase{"Koi8ThenUtf8",
                   true,
                   false,
                   false,
                   {8},
                   true,
                   {"Russian text detected 92% when converted:", "    KOI-8  ->  Windows",
                    "    UTF-8  ->  ASCII"}},
        ReportCase{"Utf8Only",
                   true,
                   false,
                   false,
                   Chain{},
                   true,
                   {"Russian text detected 92% when converted:", "    UTF-8  ->  ASCII"}},
        ReportCase{"DecoderLinesFirst",
                   true,
                   true,
                   true,
                   {3},
                   false,
                   {"Base64 converted.", "Quoted-printable converted.",
                    "Russian text detected 92% when converted:", "    ISO 8859-5  ->  Windows"}},
        ReportCase{"RussianUnconverted",
                   false,
                   false,
                   false,
                   Chain{},
                   false,
                   {kRuDetected + "% \xE1\xE5\xE7 "
                                  "\xEF\xE5\xF0\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xEA\xE8"}},
        ReportCase{"RussianDosWithDecoders",
                   false,
                   true,
                   true,
                   {5},
                   false,
                   {"\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xEE base64.",
                    "\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xEE quoted-printable.",
                    kRuDetected + "% \xEF\xF0\xE8 "
                                  "\xEF\xE5\xF0\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xEA\xE5:",
                    "    Dos  ->  Windows"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(DetectionReportNotFound, InBothLanguagesWithoutScrollBar) {
  EngineState state;
  HeadlessWindow window;
  // Set beforehand so that the one-line report has to take the bar away.
  window.report_scroll_bar = true;
  state.cfg.English = false;
  WriteDetectionReport(state, window);
  EXPECT_EQ(window.report_pane,
            TextLines{"\xD0\xF3\xF1\xF1\xEA\xE8\xE9 \xF2\xE5\xEA\xF1\xF2 \xED\xE5 "
                      "\xED\xE0\xE9\xE4\xE5\xED."});
  EXPECT_FALSE(window.report_scroll_bar);
  state.cfg.English = true;
  WriteDetectionReport(state, window);
  EXPECT_EQ(window.report_pane, TextLines{"Russian text not found."});
}

// The third is rounded down, so 65 / 3 adds 21, and the bar appears only when the sum is above the
// pane's height: 86 fits into 86 but not into 85.
TEST(DetectionReportScrollBar, AppearsWhenTheLinesAndAThirdDoNotFit) {
  EngineState state;
  state.cfg.English = true;
  state.detection.sample = {"a"};
  HeadlessWindow window;  // 89 pixels high, 13-pixel font
  // Two lines: 26 + 8 = 34 pixels fit.
  state.detection.best_chain = {8};
  WriteDetectionReport(state, window);
  EXPECT_FALSE(window.report_scroll_bar);
  // Seven lines: 91 + 30 = 121 pixels do not; a negative font height counts as positive.
  state.base64 = state.quoted_printable = state.utf8_source = true;
  // Two decoder lines, the heading, three steps and the UTF-8 line make seven; switching the
  // decoders off below leaves five.
  state.detection.best_chain = {1, 2, 3};
  window.report_font_height = -13;
  WriteDetectionReport(state, window);
  ASSERT_EQ(window.report_pane.size(), 7u);
  EXPECT_TRUE(window.report_scroll_bar);
  // Five lines: 65 + 21 = 86 pixels fit into 89, six (78 + 26 = 104) do not.
  window.report_height = 86;
  state.base64 = state.quoted_printable = false;
  WriteDetectionReport(state, window);
  ASSERT_EQ(window.report_pane.size(), 5u);
  EXPECT_FALSE(window.report_scroll_bar);
  window.report_height = 85;
  WriteDetectionReport(state, window);
  EXPECT_TRUE(window.report_scroll_bar);
}

}  // namespace
}  // namespace lumar
