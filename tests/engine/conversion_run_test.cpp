/*
 * Runs whole conversions through RunConversion on a headless window and checks what they leave in
 * the text pane, the report, the status, the buttons and the engine state. The fixture's Run fills
 * the pane and the two boxes and starts the run; options, settings and the on_events hook have to
 * be set before it. State and window live through one test, so a second Run there starts from what
 * the first left behind. Tests that need two engines or a failing window build their own.
 */
#include "engine/conversion_run.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "detection_fixtures.h"
#include "support/base64_text.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

using test::W;

class ConversionRun : public ::testing::Test {
 protected:
  void SetUp() override { test::UseEnglishDefaults(state); }

  void Run(const TextLines& pane, const char* source, const char* target) {
    window.text_pane = pane;
    window.source_box = source;
    window.target_box = target;
    RunConversion(state, window);
  }
  bool BackEnabled() const { return window.tool_buttons[ToolButton::kUndo]; }
  // Undo is left out because it depends on whether the text changed; BackEnabled covers it. The
  // other buttons must be on and Stop must be off.
  bool Idle() const {
    for (const ToolButton b : kToolButtons) {
      if (b != ToolButton::kStop && b != ToolButton::kUndo && !window.tool_buttons[b]) return false;
    }
    return !window.tool_buttons[ToolButton::kStop] && !state.busy;
  }

  EngineState state;
  HeadlessWindow window;
};

// Windows-1251 text, so it serves both as input for a Windows source and as the expected pane
// after a run into Windows.
const std::string kProse = test::RussianProse();

TEST_F(ConversionRun, ExplicitPairConvertsAndEnablesBack) {
  Run({kProse}, "Windows", "Dos");
  EXPECT_EQ(window.text_pane, test::InCodePage(kProse, kDos));
  EXPECT_EQ(state.working_text, window.text_pane);
  EXPECT_EQ(state.undo_copy, TextLines{kProse});
  EXPECT_TRUE(state.text_changed);
  EXPECT_TRUE(BackEnabled());
  EXPECT_TRUE(Idle());
  EXPECT_EQ(window.status, "Completed.");
  EXPECT_FALSE(state.report);
  EXPECT_TRUE(window.report_pane.empty());
}

TEST_F(ConversionRun, UnchangedTextLeavesBackDisabled) {
  // An empty pane has nothing to convert, and the same code page on both sides changes no byte;
  // both still finish as completed runs.
  for (const TextLines& pane : {TextLines{}, TextLines{kProse}}) {
    Run(pane, "Dos", "Dos");
    EXPECT_EQ(window.text_pane, pane);
    EXPECT_FALSE(state.text_changed);
    EXPECT_FALSE(BackEnabled());
    EXPECT_EQ(window.status, "Completed.");
  }
  state.cfg.English = false;
  Run({}, "Windows", "KOI-8");
  EXPECT_EQ(window.status, "\xC2\xFB\xEF\xEE\xEB\xED\xE5\xED\xEE.");
}

TEST_F(ConversionRun, AutoDetectsTheSourceAndConvertsIntoTheTarget) {
  const TextLines koi8 = test::InCodePage(kProse, kKoi8);
  Run(koi8, "Auto", "Windows");
  EXPECT_EQ(window.text_pane, TextLines{kProse});
  EXPECT_EQ(window.status, "Completed.");
  EXPECT_TRUE(state.report);
  EXPECT_TRUE(state.detected);
  EXPECT_TRUE(BackEnabled());
  ASSERT_EQ(window.report_pane.size(), 2u);
  EXPECT_EQ(window.report_pane[1], "    KOI-8  ->  Windows");

  // Run fills the pane with the KOI-8 text again, and the detected text now has to end in CP866
  // instead of Windows-1251.
  Run(koi8, "Auto", "Dos");
  EXPECT_EQ(window.text_pane, test::InCodePage(kProse, kDos));
}

TEST_F(ConversionRun, DecoderLinesComeBeforeTheDetectionLines) {
  // Base64 of a KOI-8 phrase and quoted-printable Windows-1251.
  std::string koi8 =
      ConvertText(W("Дорогой друг, пишу тебе из Москвы. Погода стоит хорошая"), kWindows, kKoi8);
  koi8.resize(koi8.size() - koi8.size() % 3);  // whole groups: no padding
  const std::string base64 = test::Base64(koi8);
  window.options[RunOption::kBase64] = window.options[RunOption::kQuotedPrintable] = true;
  Run({base64, "=CF=F0=E8=E2=E5=F2"}, "Auto", "Windows");
  ASSERT_GE(window.report_pane.size(), 3u);
  EXPECT_EQ(window.report_pane[0], "Base64 converted.");
  EXPECT_EQ(window.report_pane[1], "Quoted-printable converted.");
  // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
  // percentage open.
  EXPECT_EQ(window.report_pane[2].rfind("Russian text detected ", 0), 0u);
}

TEST_F(ConversionRun, Utf8StageRunsOnlyForAnExplicitSource) {
  const std::string utf8_line = Windows1251ToUtf8(W("Привет, мир"));
  window.options[RunOption::kUtf8] = true;
  Run({utf8_line, "ASCII line"}, "Windows", "Dos");
  // The whole text is UTF-8: it comes out decoded into Windows-1251.
  EXPECT_EQ(window.text_pane, (TextLines{W("Привет, мир"), "ASCII line"}));
  EXPECT_TRUE(state.utf8_lines);
  ASSERT_FALSE(window.report_pane.empty());
  EXPECT_EQ(window.report_pane.back(), "UTF-8 converted.");

  // The option is still on and the run above left utf8_lines true, so this run has to reset the
  // flag itself.
  Run({utf8_line, "ASCII line"}, "Auto", "Windows");
  EXPECT_FALSE(state.utf8_lines);
  for (const auto& line : window.report_pane) EXPECT_NE(line, "UTF-8 converted.");
}

// In CP866 "р", "а" and "з" are the bytes E0, A0 and A7, which together form one valid three-byte
// UTF-8 sequence. The text is judged as a whole: the second line is not UTF-8, and that keeps both
// lines in CP866.
TEST_F(ConversionRun, Utf8StageLeavesAnEightBitTextWithAChanceUtf8LineToItsCodePage) {
  // "раз." in CP866 is well-formed UTF-8 by chance; the other line is plain CP866.
  const TextLines dos = {ConvertText(W("раз."), kWindows, kDos),
                         ConvertText(W("Обычная строка"), kWindows, kDos)};
  window.options[RunOption::kUtf8] = true;
  Run(dos, "Dos", "Windows");
  EXPECT_EQ(window.text_pane, (TextLines{W("раз."), W("Обычная строка")}));
  EXPECT_FALSE(state.utf8_lines);
  for (const auto& line : window.report_pane) EXPECT_NE(line, "UTF-8 converted.");
}

TEST_F(ConversionRun, DetectedUtf8IsDecodedBeforeTheStepIntoTheTarget) {
  window.options[RunOption::kUtf8] = true;
  const TextLines utf8 = {Windows1251ToUtf8(kProse)};
  Run(utf8, "Auto", "Windows");
  EXPECT_TRUE(state.utf8_source);
  EXPECT_EQ(window.text_pane, TextLines{kProse});
  // Decoding gives Windows-1251, which a KOI-8 target still needs converted; taking that step on
  // the undecoded bytes would spoil the text.
  Run(utf8, "Auto", "KOI-8");
  EXPECT_EQ(window.text_pane, test::InCodePage(kProse, kKoi8));
}

// A run whose text is not read back gives the verdict a full run gives: the same chain,
// table, flags, confidence and report, for texts detected in one step, through UTF-8, as
// they stand, with an explicit source, and not recognised; only its pane keeps the text.
TEST(ConversionRunVerdictOnly, GivesTheVerdictOfTheFullRun) {
  const std::string prose = test::RussianProse();
  struct Case {
    const char* name;
    TextLines text;
    const char* source;
    const char* target;
  };
  const Case cases[] = {
      {"KOI-8 to Windows", test::InCodePage(prose, kKoi8), "Auto", "Windows"},
      {"CP866 to KOI-8", test::InCodePage(prose, kDos), "Auto", "KOI-8"},
      {"UTF-8 to CP866", {Windows1251ToUtf8(prose), "ASCII line"}, "Auto", "Dos"},
      {"as it stands", {prose}, "Auto", "Windows"},
      {"explicit source", test::InCodePage(prose, kIso), "ISO", "Windows"},
      {"not Russian", {"\xB1\xE7 \xAA\xFE\xB3 \x9F\xC9\xD3 plain words"}, "Auto", "Windows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineState full;
    EngineState verdict;
    HeadlessWindow full_window;
    HeadlessWindow verdict_window;
    for (auto* run : {&full, &verdict}) test::UseEnglishDefaults(*run);
    // The one setting that differs between the two engines, so a mismatch below comes from it.
    verdict.verdict_only = true;
    for (auto* window : {&full_window, &verdict_window}) {
      window->text_pane = c.text;
      window->source_box = c.source;
      window->target_box = c.target;
      window->options[RunOption::kUtf8] = true;
    }
    RunConversion(full, full_window);
    RunConversion(verdict, verdict_window);
    EXPECT_EQ(verdict.detected, full.detected);
    EXPECT_EQ(verdict.detection.best_chain, full.detection.best_chain);
    EXPECT_EQ(verdict.detection.best_percentage, full.detection.best_percentage);
    EXPECT_EQ(verdict.detection.confidence, full.detection.confidence);
    EXPECT_EQ(verdict.utf8_source, full.utf8_source);
    EXPECT_EQ(verdict.utf8_lines, full.utf8_lines);
    EXPECT_EQ(verdict.table.bytes(), full.table.bytes());
    EXPECT_EQ(verdict_window.report_pane, full_window.report_pane);
    EXPECT_EQ(verdict_window.status, full_window.status);
    // When the full run leaves the text as it was, an untouched pane tells nothing about the mode,
    // so the check is made only where the full run changed it.
    if (!c.text.empty() && full_window.text_pane != c.text)
      EXPECT_EQ(verdict_window.text_pane, c.text);
  }
}

TEST_F(ConversionRun, StopDuringDetectionEndsWithoutCompletion) {
  // A percentage goes up to 100 at most, so 101 is out of reach: no candidate ends the search
  // early or counts as detected.
  state.cfg.DetectionLimit = 101;
  // Stop has to be set from inside the run, because RunConversion clears a flag that was set
  // before it.
  window.on_events = [this] { state.stop = true; };
  window.status = "Completed.";
  const TextLines koi8 = test::InCodePage(kProse, kKoi8);
  Run(koi8, "Auto", "Windows");
  EXPECT_EQ(window.status, "User break.");
  EXPECT_FALSE(state.detected);
  EXPECT_TRUE(Idle());
  // The pane keeps detection's best candidate so far, which differs from the text.
  EXPECT_EQ(state.working_text, window.text_pane);
  EXPECT_EQ(state.text_changed, window.text_pane != koi8);
  EXPECT_EQ(BackEnabled(), state.text_changed);
}

TEST_F(ConversionRun, DetectionThatSucceedsAfterStopCompletes) {
  // 100% is not above the limit 100: only Stop ends the search, and it succeeds.
  state.cfg.DetectionLimit = 100;
  window.on_events = [this] { state.stop = true; };
  // All three words have to count as Russian for the score to be 100%, which equals the limit and
  // so is enough for success.
  Run({W("мама мыла раму")}, "Auto", "Windows");
  EXPECT_TRUE(state.detected);
  EXPECT_EQ(window.status, "Completed.");
}

TEST_F(ConversionRun, NextRunClearsTheStopFlag) {
  state.stop = true;
  Run(test::InCodePage(kProse, kKoi8), "Auto", "Windows");
  EXPECT_EQ(window.text_pane, TextLines{kProse});
  EXPECT_FALSE(state.stop);
}

// A window whose text pane fails when it is made ready for new text, as a toolkit may.
class FailingWindow : public HeadlessWindow {
 public:
  void FormatTextPane() override { throw std::runtime_error("pane failed"); }
};

TEST(ConversionRunFailure, AThrowingStepLeavesTheButtonsIdle) {
  EngineState state;
  test::UseEnglishDefaults(state);
  FailingWindow window;
  window.text_pane = {test::RussianProse()};
  window.source_box = "Windows";
  window.target_box = "Dos";
  // The exception has to reach the caller, but only after the run has reset its buttons and busy
  // flag; a flag left set would make later runs be ignored.
  EXPECT_THROW(RunConversion(state, window), std::runtime_error);
  EXPECT_FALSE(state.busy);
  EXPECT_TRUE(window.tool_buttons[ToolButton::kOpen]);
  EXPECT_FALSE(window.tool_buttons[ToolButton::kStop]);
  // The run did not finish: the text counts as changed, and Back offers the undo copy.
  EXPECT_TRUE(window.tool_buttons[ToolButton::kUndo]);
  EXPECT_NE(window.status, "Completed.");
}

TEST_F(ConversionRun, ARunWhileBusyIsIgnored) {
  state.busy = true;
  Run({kProse}, "Windows", "Dos");
  EXPECT_EQ(window.text_pane, TextLines{kProse});
  EXPECT_EQ(window.status, "");
  // Cleared by hand, because the ignored call leaves the flag alone and the next Run would be
  // ignored too.
  state.busy = false;

  // Convert pressed while detection yields to the event loop.
  int nested = 0;
  state.cfg.DetectionLimit = 101;
  // Each turn of the event loop tries to start a second run on the same state. A nested run that
  // got through would replace the undo copy with a half-detected pane and clear the stop flag, so
  // the status and the undo copy are checked after at least three tries.
  window.on_events = [&] {
    ++nested;
    RunConversion(state, window);
    if (nested == 3) state.stop = true;
  };
  Run(test::InCodePage(kProse, kKoi8), "Auto", "Windows");
  EXPECT_EQ(window.status, "User break.");
  EXPECT_EQ(state.undo_copy, test::InCodePage(kProse, kKoi8));
  EXPECT_TRUE(Idle());
}

}  // namespace
}  // namespace lumar
