#pragma once
// The engine's view of the main window: WindowElements over the controls the engine
// drives. The window owns one and hands it to every conversion run.

#include <QElapsedTimer>
#include <QFont>
#include <memory>
#include <string>

#include "app/main_window_controls.h"
#include "app/pane_content.h"
#include "app/text_pane.h"
#include "engine/window_elements.h"

class QTextDocument;
class QTextOption;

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

  // Work on the pane's text begins and ends: meanwhile the pane takes no typing, and in a
  // conversion run a text holding words that wait as placeholders is not shown (see
  // PaneContent).
  void BeginWork(bool run);
  void EndWork();
  // The pane is to hold `lines` without showing them: a run follows, which shows what
  // comes of them, or them when it is over.
  void HoldUnshown(TextLines&& lines) { pane_.HoldUnshown(std::move(lines)); }
  // The size of the text the pane holds, in bytes or characters.
  std::size_t PaneSize() const;

  // For work on the pane's text done away from the window's thread: what the pane holds
  // handed over (its document's text too, when that is to be read) and given back, and a
  // document made there shown.
  PaneContent TakePaneContent(QString& document_text);
  void ReturnPaneContent(PaneContent&& content);
  void ShowDocument(std::unique_ptr<QTextDocument> document);
  PaneLook TextPaneLook() const;

 private:
  void FillDocument(const TextLines& lines);

  const MainWindowControls& ui_;
  const QFont& text_font_;
  QElapsedTimer since_events_;
  PaneContent pane_;
  bool filling_ = false;
  bool unicode_ = false;
};

}  // namespace lumar
