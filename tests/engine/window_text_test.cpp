/*
 * Checks how text is put into the text pane and read back. A window that records the pane calls
 * shows the order ShowText keeps around its single replacement of the text. A plain headless
 * window then takes lines with breaks inside them and ReadText fetches them again.
 */
#include "engine/window_text.h"

#include <gtest/gtest.h>

#include "engine/headless_window.h"

namespace lumar {
namespace {

// Logs the text pane's calls in order, with how often the pane's text had been replaced.
class RecordingWindow : public HeadlessWindow {
 public:
  std::vector<std::string> calls;
  int TextPaneScrollPosition() const override {
    // The base method is const, but logging adds to calls. The cast is allowed because the window
    // in the test is not a const object.
    const_cast<RecordingWindow*>(this)->Log("position?");
    return HeadlessWindow::TextPaneScrollPosition();
  }
  void SetTextPaneScrollPosition(int position) override {
    Log("scroll " + std::to_string(position));
    HeadlessWindow::SetTextPaneScrollPosition(position);
  }
  void ClearTextPane() override {
    Log("clear");
    HeadlessWindow::ClearTextPane();
  }
  void SetTextPaneRedraw(bool enabled) override { Log(enabled ? "redraw on" : "redraw off"); }
  void FormatTextPane() override { Log("format"); }
  void RepaintTextPane() override { Log("repaint"); }

 private:
  void Log(const std::string& call) {
    // Replacing the text leaves no entry of its own, so each entry carries the count: "format 0"
    // followed by "redraw on 1" places the replacement between the two.
    calls.push_back(call + " " + std::to_string(text_pane_replacements));
  }
};

TEST(ShowText, ReplacesThePaneInOneGoAndKeepsTheScrollPosition) {
  RecordingWindow window;
  window.text_pane = {"old"};
  window.text_scroll_position = 70000;  // beyond 16 bits: kept whole
  ShowText(window, {"one", "two"});
  EXPECT_EQ(window.text_pane, (TextLines{"one", "two"}));
  // The text goes in once, between formatting and resuming the redraw.
  EXPECT_EQ(window.calls,
            (std::vector<std::string>{"position? 0", "clear 0", "redraw off 0", "format 0",
                                      "redraw on 1", "scroll 70000 1", "repaint 1"}));
}

TEST(ShowText, LineBreaksInsideALineMakeSeveralLines) {
  HeadlessWindow window;
  // "\n\r" and "\r\n" are one break each, like a lone '\n' or '\r', so no empty line appears.
  ShowText(window, {"first\n\rsecond", "a\r\nb\nc\rd", "plain"});
  EXPECT_EQ(window.text_pane, (TextLines{"first", "second", "a", "b", "c", "d", "plain"}));
  EngineState state;
  ReadText(state, window);
  EXPECT_EQ(state.working_text, window.text_pane);
}

}  // namespace
}  // namespace lumar
