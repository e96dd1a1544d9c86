#pragma once
// A window without a screen: the command line and the tests run the engine through it.
// It keeps what the engine writes and answers what the engine reads.

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "engine/window_elements.h"
#include "text/parallel_lines.h"

namespace lumar {

// One flag for each value of an enum numbered from 1, looked up by the value's name.
template <typename Enum, std::size_t kCount>
class FlagsByName {
 public:
  bool& operator[](Enum value) { return flags_[Index(value)]; }
  bool operator[](Enum value) const { return flags_[Index(value)]; }

 private:
  static std::size_t Index(Enum value) { return static_cast<std::size_t>(value) - 1; }
  std::array<bool, kCount> flags_{};
};

class HeadlessWindow : public WindowElements {
 public:
  // What the user would have chosen on screen.
  std::string source_box = "Auto";
  std::string target_box = "Windows";
  FlagsByName<RunOption, kRunOptionCount> options;

  // Called from every ProcessPendingEvents: the command line's progress display and the
  // tests' "press Stop now" hook live here.
  std::function<void()> on_events;

  // What the engine wrote.
  TextLines text_pane;
  TextLines report_pane;
  std::string status;
  int progress_maximum = 100;
  int progress_position = 0;
  FlagsByName<ToolButton, kToolButtons.size()> tool_buttons;
  bool report_scroll_bar = false;
  int text_scroll_position = 0;
  int text_pane_replacements = 0;

  // Geometry the report's scroll-bar rule reads: 89 pixels high, 13-pixel font.
  int report_font_height = 13;
  int report_height = 89;

  int TextPaneScrollPosition() const override { return text_scroll_position; }
  void SetTextPaneScrollPosition(int position) override { text_scroll_position = position; }
  void ClearTextPane() override { text_pane.clear(); }
  void SetTextPaneRedraw(bool) override {}
  void FormatTextPane() override {}
  void SetTextPaneLines(const TextLines& lines) override {
    text_pane = lines;
    ++text_pane_replacements;
  }
  void MoveTextPaneLines(TextLines&& lines) override {
    text_pane = std::move(lines);
    ++text_pane_replacements;
  }
  TextLines TextPaneLines() const override { return text_pane; }
  void ReadTextPaneInto(TextLines& lines) const override { CopyLines(text_pane, lines); }
  void RepaintTextPane() override {}

  void ClearReport() override { report_pane.clear(); }
  void AddReportLine(const std::string& line) override { report_pane.push_back(line); }
  TextLines ReportLines() const override { return report_pane; }
  void RepaintReport() override {}
  void ScrollReportToTop() override {}
  void SetReportVerticalScrollBar(bool shown) override { report_scroll_bar = shown; }
  int ReportFontHeight() const override { return report_font_height; }
  int ReportHeight() const override { return report_height; }

  void SetStatus(const std::string& text) override { status = text; }
  std::string Status() const override { return status; }
  void RepaintStatus() override {}

  void SetProgressMaximum(int maximum) override { progress_maximum = maximum; }
  void SetProgressPosition(int position) override { progress_position = position; }

  std::string SourceBoxText() const override { return source_box; }
  std::string TargetBoxText() const override { return target_box; }
  bool OptionChecked(RunOption option) const override { return options[option]; }
  void SetToolButtonEnabled(ToolButton button, bool enabled) override {
    tool_buttons[button] = enabled;
  }
  void ProcessPendingEvents() override {
    if (on_events) on_events();
  }
};

}  // namespace lumar
