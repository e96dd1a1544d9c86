#include "engine/window_text.h"

#include <gtest/gtest.h>

#include "engine/headless_window.h"

namespace lumar {
namespace {

// Logs the text pane's calls in order.
class RecordingWindow : public HeadlessWindow {
 public:
  std::vector<std::string> calls;
  int TextPaneScrollPosition() const override {
    const_cast<RecordingWindow*>(this)->calls.push_back("position?");
    return HeadlessWindow::TextPaneScrollPosition();
  }
  void SetTextPaneScrollPosition(int position) override {
    calls.push_back("scroll " + std::to_string(position));
    HeadlessWindow::SetTextPaneScrollPosition(position);
  }
  void ClearTextPane() override {
    calls.push_back("clear");
    HeadlessWindow::ClearTextPane();
  }
  void SetTextPaneRedraw(bool enabled) override {
    calls.push_back(enabled ? "redraw on" : "redraw off");
  }
  void FormatTextPane() override { calls.push_back("format"); }
  void SetTextPaneLines(const TextLines& lines) override {
    calls.push_back("lines");
    HeadlessWindow::SetTextPaneLines(lines);
  }
  void RepaintTextPane() override { calls.push_back("repaint"); }
};

TEST(ShowText, ReplacesThePaneInOneGoAndKeepsTheScrollPosition) {
  RecordingWindow window;
  window.text_pane = {"old"};
  window.text_scroll_position = 70000;  // beyond 16 bits: kept whole
  ShowText(window, {"one", "two"});
  EXPECT_EQ(window.text_pane, (TextLines{"one", "two"}));
  EXPECT_EQ(window.calls,
            (std::vector<std::string>{"position?", "clear", "redraw off", "format", "lines",
                                      "redraw on", "scroll 70000", "repaint"}));
}

TEST(ShowText, LineBreaksInsideALineMakeSeveralLines) {
  HeadlessWindow window;
  ShowText(window, {"first\n\rsecond", "a\r\nb\nc\rd", "plain"});
  EXPECT_EQ(window.text_pane, (TextLines{"first", "second", "a", "b", "c", "d", "plain"}));
  EngineState state;
  ReadText(state, window);
  EXPECT_EQ(state.working_text, window.text_pane);
}

TEST(ToolButtons, BusyEnablesOnlyStopAndIdleFollowsTheTextChangedFlag) {
  HeadlessWindow window;
  EngineState state;
  SetBusy(window);
  for (int b = 1; b <= 8; ++b)
    EXPECT_EQ(window.tool_buttons[static_cast<std::size_t>(b)], b == 5) << b;
  for (const bool changed : {false, true}) {
    state.text_changed = changed;
    SetIdle(state, window);
    for (int b = 1; b <= 7; ++b)
      EXPECT_EQ(window.tool_buttons[static_cast<std::size_t>(b)], b != 5) << b;
    EXPECT_EQ(window.tool_buttons[8], changed);
  }
}

TEST(ReportDecoders, WritesTheDecoderLinesInBothLanguages) {
  struct Case {
    bool english, base64, quoted;
    TextLines expected;
  };
  const Case cases[] = {
      {true, false, false, {}},
      {true, true, true, {"Base64 converted.", "Quoted-printable converted."}},
      {true, false, true, {"Quoted-printable converted."}},
      {false,
       true,
       true,
       {"\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xEE base64.",
        "\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xEE quoted-printable."}},
  };
  for (const auto& c : cases) {
    EngineState state;
    state.cfg.English = c.english;
    state.base64 = c.base64;
    state.quoted_printable = c.quoted;
    HeadlessWindow window;
    window.report_pane = {"from before"};
    ReportDecoders(state, window);
    EXPECT_EQ(window.report_pane, c.expected);
  }
}

}  // namespace
}  // namespace lumar
