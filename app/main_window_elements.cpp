/*
 * Drives the main window's controls for the engine and keeps track of what the text pane holds.
 * Text given to the pane goes into pane_, which decides whether the document is filled at once or
 * only when EndWork asks again. Reads come from pane_ while it knows the text, and from the
 * document after an edit. filling_ tells the program's own fills from such edits, and unicode_
 * picks the encoding for fills and reads alike. BeginWork and EndWork bracket work on the text;
 * TakePaneContent and ReturnPaneContent bracket its hand-over to another thread.
 */
#include "app/main_window_elements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>

#include "app/text_pane.h"
#include "text/parallel_lines.h"
#include "ui/qt_text.h"

namespace lumar {

namespace {

// The colour is read from the pane's current colour group but set in every group, so active and
// inactive windows show the same one.
void SetTextColour(QWidget* pane, QPalette::ColorRole from, QPalette::ColorRole to) {
  QPalette palette = pane->palette();
  palette.setColor(to, palette.color(from));
  pane->setPalette(palette);
}

}  // namespace

QToolButton* MainWindowControls::ToolButton(int number) const {
  QToolButton* const buttons[8] = {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4,
                                   SpeedButton5, SpeedButton6, SpeedButton7, SpeedButton8};
  return number >= 1 && number <= 8 ? buttons[number - 1] : nullptr;
}

QString ShortcutText(const QKeySequence& key) {
  return key.toString(QKeySequence::NativeText);
}

QString WithShortcut(const QString& hint, const QKeySequence& key) {
  if (key.isEmpty()) return hint;
  return hint + QStringLiteral(" (") + ShortcutText(key) + QLatin1Char(')');
}

// Both arguments are kept by reference and must outlive this object; Memo1 must already exist, for
// its signal is connected here.
MainWindowElements::MainWindowElements(const MainWindowControls& controls, const QFont& text_font)
    : ui_(controls), text_font_(text_font) {
  // Typing, a paste or a drop into the pane: its text is no longer the one it was given.
  QObject::connect(ui_.Memo1, &QPlainTextEdit::textChanged, ui_.Memo1, [this] {
    // Without this test a fill would count as typing, and the lines just given would be read back
    // from the document.
    if (!filling_) pane_.Edited();
  });
}

int MainWindowElements::TextPaneScrollPosition() const {
  return ui_.Memo1->verticalScrollBar()->value();
}

// The scroll bar clamps the position to the range of the document it has now, so a position is
// restored after the fill, not before.
void MainWindowElements::SetTextPaneScrollPosition(int position) {
  ui_.Memo1->verticalScrollBar()->setValue(position);
}

// The document stays as it is until a fill replaces it or RepaintTextPane finds that none came.
void MainWindowElements::ClearTextPane() {
  pane_.ClearPending();
}

void MainWindowElements::SetTextPaneRedraw(bool enabled) {
  ui_.Memo1->setUpdatesEnabled(enabled);
}

void MainWindowElements::FormatTextPane() {
  ui_.Memo1->setFont(text_font_);
  ui_.Memo1->SwitchWrapOff();
  SetTextColour(ui_.Memo1, QPalette::WindowText, QPalette::Text);
}

void MainWindowElements::FillDocument(const TextLines& lines) {
  filling_ = true;
  if (unicode_) {
    ui_.Memo1->SetUtf8Lines(lines);
  } else {
    ui_.Memo1->SetLines(lines);
  }
  filling_ = false;
}

void MainWindowElements::SetTextPaneLines(const TextLines& lines) {
  MoveTextPaneLines(TextLines(lines));
}

void MainWindowElements::MoveTextPaneLines(TextLines&& lines) {
  // The lines have been moved into pane_ by now, so the fill takes them from there. When Give
  // declines, the document keeps showing what it had.
  if (pane_.Give(std::move(lines))) FillDocument(pane_.lines());
}

TextLines MainWindowElements::TextPaneLines() const {
  TextLines lines;
  ReadTextPaneInto(lines);
  return lines;
}

void MainWindowElements::ReadTextPaneInto(TextLines& lines) const {
  if (pane_.Known()) {
    pane_.ReadInto(lines);
  } else {
    lines = unicode_ ? ui_.Memo1->Utf8Lines() : ui_.Memo1->Lines();
  }
}

void MainWindowElements::RepaintTextPane() {
  if (pane_.TakeClear()) {  // emptied and never filled
    filling_ = true;
    ui_.Memo1->clear();
    filling_ = false;
  }
  ui_.Memo1->viewport()->update();
}

void MainWindowElements::BeginWork(bool run) {
  ui_.Memo1->setReadOnly(true);
  if (!run) return;
  if (pane_.Known()) {
    pane_.BeginRun(pane_.HoldsMark());
  } else {
    // After an edit only the document has the text, so it is searched for the character itself.
    pane_.BeginRun(ui_.Memo1->document()->toRawText().contains(QChar(0x7F)));
  }
}

void MainWindowElements::EndWork() {
  // A text held back during the run is shown now, before the pane takes typing again.
  if (pane_.EndRun()) FillDocument(pane_.lines());
  ui_.Memo1->setReadOnly(false);
}

// The unit depends on the source: 300,000 two-byte letters in UTF-8 count about 600,000 while
// pane_ knows them, but 300,001 once edited, as Qt counts a final paragraph separator too.
std::size_t MainWindowElements::PaneSize() const {
  if (pane_.Known()) return TextBytes(pane_.lines());
  return static_cast<std::size_t>(ui_.Memo1->document()->characterCount());
}

PaneContent MainWindowElements::TakePaneContent(QString& document_text) {
  // Known has to be asked before the move below; from then until ReturnPaneContent, pane_ must not
  // be relied on.
  document_text = pane_.Known() ? QString() : ui_.Memo1->document()->toRawText();
  return std::move(pane_);
}

void MainWindowElements::ReturnPaneContent(PaneContent&& content) {
  pane_ = std::move(content);
}

void MainWindowElements::ShowDocument(std::unique_ptr<QTextDocument> document) {
  filling_ = true;
  ui_.Memo1->ReplaceDocument(std::move(document));
  filling_ = false;
}

PaneLook MainWindowElements::TextPaneLook() const {
  return ui_.Memo1->Look();
}

void MainWindowElements::ClearReport() {
  ui_.Memo2->clear();
}

void MainWindowElements::AddReportLine(const std::string& line) {
  ui_.Memo2->appendPlainText(ToQString(line));
}

TextLines MainWindowElements::ReportLines() const {
  const QString raw = ui_.Memo2->document()->toRawText();
  if (raw.isEmpty()) return {};
  return QStringToLines(raw);
}

void MainWindowElements::RepaintReport() {
  ui_.Memo2->viewport()->update();
}

void MainWindowElements::ScrollReportToTop() {
  ui_.Memo2->verticalScrollBar()->setValue(0);
}

void MainWindowElements::SetReportVerticalScrollBar(bool shown) {
  // Report lines wrap, so a line may take two rows: without the engine's bar, one still
  // comes when the rows need it.
  ui_.Memo2->setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

int MainWindowElements::ReportFontHeight() const {
  return QFontMetrics(ui_.Memo2->font()).height();
}

// The whole widget's height, its frame included, not the viewport's.
int MainWindowElements::ReportHeight() const {
  return ui_.Memo2->height();
}

void MainWindowElements::SetStatus(const std::string& text) {
  ui_.Label3->setText(ToQString(text));
}

std::string MainWindowElements::Status() const {
  return ToBytes(ui_.Label3->text());
}

void MainWindowElements::RepaintStatus() {
  ui_.Label3->update();
}

void MainWindowElements::SetProgressMaximum(int maximum) {
  ui_.ProgressBar1->setMaximum(maximum);
}

// Qt ignores a value beyond the maximum, so SetProgressMaximum comes first: 120 against a maximum
// of 100 leaves the bar where it was.
void MainWindowElements::SetProgressPosition(int position) {
  ui_.ProgressBar1->setValue(position);
}

std::string MainWindowElements::SourceBoxText() const {
  return ToBytes(ui_.ComboBox1->currentText());
}

std::string MainWindowElements::TargetBoxText() const {
  // The pane shows Windows-1251 characters: a run towards UTF-8 converts towards them, and
  // Save writes them as UTF-8.
  const QString target = ui_.ComboBox2->currentText();
  return target == QLatin1String("UTF-8") ? std::string("Windows") : ToBytes(target);
}

bool MainWindowElements::OptionChecked(RunOption option) const {
  QCheckBox* const boxes[kRunOptionCount] = {ui_.CheckBox1, ui_.CheckBox2, ui_.CheckBox3,
                                             ui_.CheckBox4};
  // Options count from 1: value 1 reads CheckBox1, value 4 CheckBox4.
  return boxes[static_cast<std::size_t>(option) - 1]->isChecked();
}

void MainWindowElements::SetToolButtonEnabled(ToolButton button, bool enabled) {
  if (QToolButton* b = ui_.ToolButton(static_cast<int>(button))) b->setEnabled(enabled);
}

void MainWindowElements::SetUnicode(bool on) {
  // Setting the same mode again must not make pane_ forget lines it still knows.
  if (on == unicode_) return;
  // The same characters read another way: what the pane holds is read from it again.
  unicode_ = on;
  ui_.Memo1->SetUnicode(on);
  pane_.Edited();
}

void MainWindowElements::ProcessPendingEvents() {
  // Detection yields after every chain; letting Qt work every 15 ms keeps the window
  // responsive without spending the run on event handling.
  if (since_events_.isValid() && since_events_.elapsed() < 15) return;
  // Clicks and keys are handled inside this call, so window commands can run in the middle of a
  // conversion; TForm1's Busy check turns away those that would change the text.
  QCoreApplication::processEvents();
  // The pause counts from the end of the event handling: if that ends at 100 ms, a call at 110
  // returns at once and one at 115 handles events again.
  since_events_.restart();
}

}  // namespace lumar
