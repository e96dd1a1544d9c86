#pragma once
// The engine's view of the main window: WindowElements over the controls the engine
// drives. The window owns one and hands it to every conversion run.

#include <QElapsedTimer>
#include <QFont>
#include <string>

#include "app/main_window_controls.h"
#include "engine/window_elements.h"

namespace lumar {

class MainWindowElements : public WindowElements {
 public:
  // The text font is the window's; it is read at every FormatTextPane.
  MainWindowElements(const MainWindowControls& controls, const QFont& text_font);

  int TextPaneScrollPosition() const override;
  void SetTextPaneScrollPosition(int position) override;
  void ClearTextPane() override;
  void SetTextPaneRedraw(bool enabled) override;
  void FormatTextPane() override;
  void SetTextPaneLines(const TextLines& lines) override;
  void MoveTextPaneLines(TextLines&& lines) override;
  TextLines TextPaneLines() const override;
  void ReadTextPaneInto(TextLines& lines) const override;
  void RepaintTextPane() override;
  void ClearReport() override;
  void AddReportLine(const std::string& line) override;
  TextLines ReportLines() const override;
  void RepaintReport() override;
  void ScrollReportToTop() override;
  void SetReportVerticalScrollBar(bool shown) override;
  int ReportFontHeight() const override;
  int ReportHeight() const override;
  void SetStatus(const std::string& text) override;
  std::string Status() const override;
  void RepaintStatus() override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  std::string SourceBoxText() const override;
  std::string TargetBoxText() const override;
  bool OptionChecked(RunOption option) const override;
  void SetToolButtonEnabled(ToolButton button, bool enabled) override;
  void ProcessPendingEvents() override;

  // The pane's lines as UTF-8 instead of Windows-1251 bytes, for a text that holds
  // characters Windows-1251 lacks.
  void SetUnicode(bool on);
  bool Unicode() const { return unicode_; }

 private:
  // Filling the pane is its costliest step on a large text (every line becomes a block of
  // the document), so the lines it was last given are kept: the same text given again is
  // not filled in again, and reading it back needs no parse, until someone edits the pane.
  bool PaneHolds(const TextLines& lines) const;
  void Fill(TextLines&& lines);

  const MainWindowControls& ui_;
  const QFont& text_font_;
  QElapsedTimer since_events_;
  TextLines shown_;
  bool shown_valid_ = false;  // the pane holds exactly shown_
  bool clear_pending_ = false;
  bool filling_ = false;
  bool unicode_ = false;
};

}  // namespace lumar
