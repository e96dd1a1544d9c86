// A large text converted in pieces must come out exactly as one run over the whole text.

#include "cli/piecewise_run.h"

#include <gtest/gtest.h>

#include <random>

#include "cli/output_text.h"
#include "engine/conversion_run.h"
#include "text/line_breaks.h"
#include "text/windows1251.h"

namespace lumar::cli {
namespace {

// Russian prose in KOI-8 with every kind of line end, so that some fall on the cuts
// between pieces (a piece is about a megabyte).
std::string Koi8Text(std::size_t size, unsigned seed) {
  const std::string prose =
      ConvertText(Utf8ToWindows1251("Вечером мы пошли гулять по набережной и говорили о будущем"),
                  kWindows, kKoi8);
  const char* const ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\n\r\n", ""};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) {
    text.append(prose, 0, 1 + random() % prose.size());
    text += ends[random() % 6];
  }
  return text;
}

void ChooseBoxes(CodePageId source, CodePageId target, bool utf8_box, EngineState& state,
                 HeadlessWindow& window) {
  window.source_box = std::string(CodePageName(source));
  window.target_box = std::string(CodePageName(target));
  window.options[RunOption::kUtf8] = utf8_box;
  state.cfg = DefaultSettings(0);
}

// One run over the whole text, written out as the program writes it.
std::string WholeRun(const std::string& text, CodePageId source, CodePageId target, bool utf8_box,
                     std::string_view line_end, bool as_utf8) {
  EngineState state;
  HeadlessWindow window;
  ChooseBoxes(source, target, utf8_box, state, window);
  window.text_pane = SplitIntoLines(text);
  RunConversion(state, window);
  std::string out;
  WriteLines(state.working_text, line_end, as_utf8, [&](std::string_view part) {
    out += part;
    return true;
  });
  return out;
}

std::string Joined(const std::vector<std::string>& pieces) {
  std::string out;
  for (const auto& piece : pieces) out += piece;
  return out;
}

struct Case {
  CodePageId source, target;
  bool utf8_box;
  const char* line_end;
  bool as_utf8;
  int threads;
};

TEST(RunInPieces, GivesExactlyTheWholeRun) {
  const Case cases[] = {
      {kKoi8, kWindows, true, "\n", false, 4},   {kKoi8, kWindows, true, "\r\n", true, 3},
      {kKoi8, kDos, false, "\n", false, 1},      {kDos, kIso, true, "\r\n", false, 8},
      {kWindows, kWindows, true, "\n", true, 2},
  };
  const std::string text = Koi8Text(5 << 20, 7);
  for (const Case& c : cases) {
    const auto set_up = [&](EngineState& state, HeadlessWindow& window) {
      ChooseBoxes(c.source, c.target, c.utf8_box, state, window);
    };
    const PiecewiseRun run = RunInPieces(text, set_up, c.line_end, c.as_utf8, c.threads);
    ASSERT_TRUE(run.complete);
    EXPECT_GT(run.output.size(), 3U);
    EXPECT_TRUE(Joined(run.output) ==
                WholeRun(text, c.source, c.target, c.utf8_box, c.line_end, c.as_utf8))
        << int(c.source) << "->" << int(c.target);
    ASSERT_NE(run.state, nullptr);
    EXPECT_EQ(run.window->status, "Completed.");
    EXPECT_TRUE(run.window->report_pane.empty());
  }
}

TEST(RunInPieces, AUtf8PieceCallsThePiecesOff) {
  // Whether the UTF-8 stage decodes depends on the whole text: a piece that is UTF-8 alone
  // (here, all of them) sends the text to one run over the whole of it.
  std::string line = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n";  // "Привет"
  std::string text;
  while (text.size() < (3u << 20)) text += line;
  const auto set_up = [&](EngineState& state, HeadlessWindow& window) {
    ChooseBoxes(kKoi8, kWindows, true, state, window);
  };
  const PiecewiseRun run = RunInPieces(text, set_up, "\n", false, 4);
  EXPECT_FALSE(run.complete);
  EXPECT_TRUE(run.output.empty());
}

TEST(RunInPieces, AUtf8LineInAnEightBitTextKeepsThePieces) {
  std::string text = Koi8Text(3 << 20, 8);
  text += "\r\n\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n";
  const auto set_up = [&](EngineState& state, HeadlessWindow& window) {
    ChooseBoxes(kKoi8, kWindows, true, state, window);
  };
  const PiecewiseRun run = RunInPieces(text, set_up, "\n", false, 4);
  EXPECT_TRUE(run.complete);
  EXPECT_TRUE(Joined(run.output) == WholeRun(text, kKoi8, kWindows, true, "\n", false));
}

TEST(RunsLineByLine, OnlyExplicitSourcesWithoutTransferDecoders) {
  CliOptions options;
  options.source = kKoi8;
  EXPECT_TRUE(RunsLineByLine(options));
  options.utf8 = false;
  EXPECT_TRUE(RunsLineByLine(options));
  for (bool CliOptions::*decoder :
       {&CliOptions::base64, &CliOptions::quoted_printable, &CliOptions::html}) {
    CliOptions with = options;
    with.*decoder = true;
    EXPECT_FALSE(RunsLineByLine(with));
  }
  options.source = kAuto;
  EXPECT_FALSE(RunsLineByLine(options));
}

}  // namespace
}  // namespace lumar::cli
