#pragma once
// Work on a large text done on a thread of its own, so that the window answers input all
// along: the conversion run and the filling of the text pane take far longer than the
// 100 ms in which a window must answer. The work sees the window through a
// BackgroundWindow: what it writes goes to the window's thread in order, and what it reads
// is known on the work's thread without asking (the window's thread may be busy laying out
// a large text for a while): the option and code page boxes as they stand, the report as
// written, the pane's lines as given. Only the text pane's document is made on the work's
// thread, and shown on the window's.

#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/main_window_controls.h"
#include "app/pane_content.h"
#include "app/text_pane.h"
#include "engine/window_elements.h"

class QObject;
class QThread;

namespace lumar {

class MainWindowElements;

class BackgroundWindow final : public WindowElements {
 public:
  // Made on the window's thread, which `relay` lives on; used on the work's thread.
  BackgroundWindow(MainWindowElements& window, QObject* relay,
                   const std::array<std::atomic<bool>, kRunOptionCount>& options,
                   const std::string& source, const std::string& target);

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
  // The window's event loop turns by itself meanwhile.
  void ProcessPendingEvents() override {}

  // On the work's thread, when it is over: the pane shows what it holds, and what it holds
  // goes back to the window.
  void Finish();

 private:
  void Post(std::function<void()> call) const;
  template <typename Result>
  Result Ask(std::function<Result()> question) const;
  void KnowPane() const;
  void ShowPane();

  MainWindowElements& window_;
  QObject* relay_;
  QThread* window_thread_;
  const std::array<std::atomic<bool>, kRunOptionCount>& options_;
  const std::string& source_;
  const std::string& target_;
  const PaneLook pane_look_;
  const bool unicode_;
  const int report_font_height_;
  const int report_height_;
  TextLines report_;
  mutable QString document_text_;  // the pane's text while pane_ is not Known()
  mutable PaneContent pane_;
  // The pane's scroll position kept for the work, on the window's thread.
  static constexpr int kKeptPosition = -1;
  mutable int kept_position_ = 0;
};

// Runs `job` on a thread of its own and returns when it is over, the window's event loop
// turning meanwhile; an exception of the job is thrown here.
void AwayFromTheWindow(const std::function<void()>& job);

// Runs `work` against a BackgroundWindow on a thread of its own and returns when it is
// over, the window's event loop turning meanwhile; an exception of the work is thrown here.
// `run`: the work is a conversion run (see MainWindowElements::BeginRun).
void WorkAwayFromTheWindow(MainWindowElements& window, const MainWindowControls& controls, bool run,
                           const std::function<void(WindowElements&)>& work);

}  // namespace lumar
