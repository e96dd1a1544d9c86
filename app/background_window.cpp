#include "app/background_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QTextDocument>
#include <QThread>
#include <exception>
#include <thread>
#include <utility>

#include "app/main_window_elements.h"
#include "ui/qt_text.h"

namespace lumar {

BackgroundWindow::BackgroundWindow(MainWindowElements& window, QObject* relay,
                                   const std::array<std::atomic<bool>, kRunOptionCount>& options,
                                   const std::string& source, const std::string& target)
    : window_(window),
      relay_(relay),
      window_thread_(relay->thread()),
      options_(options),
      source_(source),
      target_(target),
      pane_look_(window.TextPaneLook()),
      unicode_(window.Unicode()),
      report_font_height_(window.ReportFontHeight()),
      report_height_(window.ReportHeight()),
      report_(window.ReportLines()),
      pane_(window.TakePaneContent(document_text_)) {}

void BackgroundWindow::Post(std::function<void()> call) const {
  QMetaObject::invokeMethod(relay_, std::move(call), Qt::QueuedConnection);
}

template <typename Result>
Result BackgroundWindow::Ask(std::function<Result()> question) const {
  // Queued behind everything posted before, so the answer sees those writes done.
  Result answer{};
  QMetaObject::invokeMethod(
      relay_, [&] { answer = question(); }, Qt::BlockingQueuedConnection);
  return answer;
}

// The position is taken on the window's thread when the work asks for it, and given back
// from there: the work need not wait for it.
int BackgroundWindow::TextPaneScrollPosition() const {
  Post([this] { kept_position_ = window_.TextPaneScrollPosition(); });
  return kKeptPosition;
}

void BackgroundWindow::SetTextPaneScrollPosition(int position) {
  Post([this, position] {
    window_.SetTextPaneScrollPosition(position == kKeptPosition ? kept_position_ : position);
  });
}

void BackgroundWindow::ClearTextPane() {
  pane_.ClearPending();
}

void BackgroundWindow::SetTextPaneRedraw(bool) {
  // Nothing to hold back: the pane's document is replaced whole.
}

void BackgroundWindow::FormatTextPane() {
  Post([this] { window_.FormatTextPane(); });
}

void BackgroundWindow::ShowPane() {
  std::unique_ptr<QTextDocument> document =
      BuildPaneDocument(PaneString(pane_.lines(), unicode_), pane_look_, window_thread_);
  QTextDocument* const made = document.release();
  Post([this, made] { window_.ShowDocument(std::unique_ptr<QTextDocument>(made)); });
}

void BackgroundWindow::SetTextPaneLines(const TextLines& lines) {
  MoveTextPaneLines(TextLines(lines));
}

void BackgroundWindow::MoveTextPaneLines(TextLines&& lines) {
  if (pane_.Give(std::move(lines))) ShowPane();
}

void BackgroundWindow::KnowPane() const {
  if (pane_.Known()) return;
  // The document shows these lines already.
  pane_.Give(PaneLines(document_text_, unicode_));
  document_text_.clear();
}

TextLines BackgroundWindow::TextPaneLines() const {
  TextLines lines;
  ReadTextPaneInto(lines);
  return lines;
}

void BackgroundWindow::ReadTextPaneInto(TextLines& lines) const {
  KnowPane();
  pane_.ReadInto(lines);
}

void BackgroundWindow::RepaintTextPane() {
  if (pane_.TakeClear()) {
    ShowPane();  // emptied and never filled
  } else {
    Post([this] { window_.RepaintTextPane(); });
  }
}

void BackgroundWindow::ClearReport() {
  report_.clear();
  Post([this] { window_.ClearReport(); });
}

void BackgroundWindow::AddReportLine(const std::string& line) {
  // A line with a break in it reads back as the report pane's lines would.
  for (std::string& piece : QStringToLines(ToQString(line))) report_.push_back(std::move(piece));
  Post([this, line] { window_.AddReportLine(line); });
}

TextLines BackgroundWindow::ReportLines() const {
  return report_;
}

void BackgroundWindow::RepaintReport() {
  Post([this] { window_.RepaintReport(); });
}

void BackgroundWindow::ScrollReportToTop() {
  Post([this] { window_.ScrollReportToTop(); });
}

void BackgroundWindow::SetReportVerticalScrollBar(bool shown) {
  Post([this, shown] { window_.SetReportVerticalScrollBar(shown); });
}

int BackgroundWindow::ReportFontHeight() const {
  return report_font_height_;
}

int BackgroundWindow::ReportHeight() const {
  return report_height_;
}

void BackgroundWindow::SetStatus(const std::string& text) {
  Post([this, text] { window_.SetStatus(text); });
}

std::string BackgroundWindow::Status() const {
  return Ask<std::string>([this] { return window_.Status(); });
}

void BackgroundWindow::RepaintStatus() {
  Post([this] { window_.RepaintStatus(); });
}

void BackgroundWindow::SetProgressMaximum(int maximum) {
  Post([this, maximum] { window_.SetProgressMaximum(maximum); });
}

void BackgroundWindow::SetProgressPosition(int position) {
  Post([this, position] { window_.SetProgressPosition(position); });
}

std::string BackgroundWindow::SourceBoxText() const {
  return source_;
}

std::string BackgroundWindow::TargetBoxText() const {
  return target_;
}

bool BackgroundWindow::OptionChecked(RunOption option) const {
  // Asked for every chain detection scores: read as the box stands, without a question.
  return options_[static_cast<std::size_t>(option) - 1].load();
}

void BackgroundWindow::SetToolButtonEnabled(ToolButton button, bool enabled) {
  Post([this, button, enabled] { window_.SetToolButtonEnabled(button, enabled); });
}

void BackgroundWindow::Finish() {
  if (pane_.EndRun()) ShowPane();
  Post([this] { window_.ReturnPaneContent(std::move(pane_)); });
}

void WorkAwayFromTheWindow(MainWindowElements& window, const MainWindowControls& controls, bool run,
                           const std::function<void(WindowElements&)>& work) {
  QObject relay;
  std::array<std::atomic<bool>, kRunOptionCount> options{};
  QCheckBox* const boxes[kRunOptionCount] = {controls.CheckBox1, controls.CheckBox2,
                                             controls.CheckBox3, controls.CheckBox4};
  for (std::size_t k = 0; k < kRunOptionCount; ++k) {
    options[k] = boxes[k]->isChecked();
    QObject::connect(boxes[k], &QCheckBox::toggled, &relay,
                     [&options, k](bool on) { options[k] = on; });
  }
  // The code page boxes as they stand when the work begins: the run reads them then.
  const std::string source = window.SourceBoxText();
  const std::string target = window.TargetBoxText();
  window.BeginWork(run);
  BackgroundWindow background(window, &relay, options, source, target);
  const auto job = [&] {
    try {
      work(background);
    } catch (...) {
      try {
        background.Finish();
      } catch (...) {
        // The first failure is the one to report.
      }
      throw;
    }
    background.Finish();
  };
  try {
    AwayFromTheWindow(job);
  } catch (...) {
    window.EndWork();
    throw;
  }
  window.EndWork();
}

void AwayFromTheWindow(const std::function<void()>& job) {
  QObject relay;
  bool done = false;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      job();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued behind everything the job posted.
    QMetaObject::invokeMethod(
        &relay, [&done] { done = true; }, Qt::QueuedConnection);
  });
  // Not a QEventLoop: one would return at once once the program is told to quit, while
  // the job may still be waiting for an answer from this thread.
  while (!done)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace lumar
