// The main window: layout, the tool buttons' states, Convert, Back, the text pane's byte
// rule and the word-list popup.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/text_pane.h"
#include "app_test_support.h"
#include "engine/tool_button_states.h"
#include "engine/window_text.h"
#include "ui/cnvinfo.h"

using namespace lumar;
using lumar::test::Controls;
using lumar::test::FormUnderTest;
using lumar::test::Koi8;
using lumar::test::W;

namespace {

// Drives the main window through its real controls and compares what they show afterwards. Each
// test builds its own FormUnderTest, so no test depends on what another left behind. A typical one
// puts text in the pane with ShowText, picks the code pages, calls Start, and then checks the
// pane, the report, the status line, the button states and the form's state. The sample below is
// held in Windows bytes, which makes it both the source of the KOI-8 input and the expected result
// of repairing it. Layout, popup, tray and exit tests call the form's handlers directly or send Qt
// events.
const TextLines kRussianText = {
    W("Съешь же ещё этих мягких французских булок, да выпей чаю."),
    W("В чащах юга жил бы цитрус? Да, но фальшивый экземпляр!"),
    W("Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства."),
};

// Encodes good Windows lines as KOI-8, so that a correct run from KOI-8 to Windows must give back
// exactly the lines passed in here.
TextLines Koi8Lines(const TextLines& windows) {
  TextLines out;
  for (const auto& line : windows) out.push_back(ConvertText(line, kWindows, kKoi8));
  return out;
}

// The names must match the entries exactly: a combo box that is not editable ignores a text it
// does not list and keeps its earlier choice without an error.
void ChooseCodePages(TForm1& form, const QString& from, const QString& to) {
  Controls(form).ComboBox1->setCurrentText(from);
  Controls(form).ComboBox2->setCurrentText(to);
}

// Index k stands for SpeedButton k + 1, which is the order of the numbers and not the order on
// screen. The expected arrays in the tests rely on this: index 4 is Stop and index 7 is Back.
std::array<bool, 8> ButtonStates(const TForm1& form) {
  const QToolButton* buttons[8] = {Controls(form).SpeedButton1, Controls(form).SpeedButton2,
                                   Controls(form).SpeedButton3, Controls(form).SpeedButton4,
                                   Controls(form).SpeedButton5, Controls(form).SpeedButton6,
                                   Controls(form).SpeedButton7, Controls(form).SpeedButton8};
  std::array<bool, 8> states{};
  for (std::size_t k = 0; k < 8; ++k) states[k] = buttons[k]->isEnabled();
  return states;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared here, and a slot whose name ends
// in _data supplies the rows for the slot named without that ending. A new test must be declared
// here as well as defined below.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void LayoutFollowsTheWindowSize_data();
  void LayoutFollowsTheWindowSize();
  void AVeryNarrowWindowShrinksTheFramesToNothing();
  void ToolButtonsStandInTheirGroups();
  void FirstLayoutPutsTheTextFrameAt18ThenAt21();
  void FramesStackWithTheToolBarOnTop();
  void ToolButtonsTakeFocusOnlyFromTheKeyboard();
  void BusyAndIdleStates();
  void ButtonsAreBusyDuringARunAndIdleAfter();
  void ConvertRepairsKoi8Text();
  void ExplicitSourceConvertsWithoutReport();
  void EncodedWordsFollowTheBase64AndQuotedBoxes();
  void BackRestoresAndDisablesItself();
  void BackAfterARunThatChangedNothingKeepsUndoDisabled();
  void PaneKeepsEveryByte();
  void PaneReplacesTheWholeTextCentred();
  void ShowTextKeepsTheScrollPosition();
  void EmptyPaneHasNoLines();
  void PopupShowsOnlyOnLeftPressAfterDetection();
  void PopupListsTheWords();
  void PopupAfterExplicitSourceShowsNothing();
  void PopupOnAShownWindowStaysUntilRelease();
  void FormActivateResetsChoicesFromSettings();
  void FirstShowingConvertsTheReadme();
  void FirstShowingWithoutReadmeSaysNothing();
  void EscMinimizes();
  void MinimizeStopsARunOnlyWithConvertOnStart();
  void WithoutASystemTrayCloseEndsAsWithTheTrayIconOff();
  void ExitEndsTheProgramWithTheTrayIconOn();
  void TripsIntoTheTrayKeepThePlaceAndSize_data();
  void TripsIntoTheTrayKeepThePlaceAndSize();
};

namespace {

// The first four rectangles are in the window's coordinates. The report and the progress bar lie
// inside the status frame, so theirs count from that frame's corner.
struct Frames {
  QRect tools, text, command, status, report, progress;
};

// One layout pass is not enough: on a new form the first pass puts the text frame at 18 and the
// second at 21, so two passes are run to reach the settled layout. The direct calls are also
// needed because Qt holds back the resize event of a window that is not shown yet.
Frames LaidOut(TForm1& form, int width, int height) {
  form.resize(width, height);
  form.FormResize();
  form.FormResize();
  const auto& c = Controls(form);
  return {c.GroupBox3->geometry(), c.GroupBox1->geometry(), c.GroupBox2->geometry(),
          c.GroupBox4->geometry(), c.Memo2->geometry(),     c.ProgressBar1->geometry()};
}

}  // namespace

// Each row is tested at two sizes, because the test enlarges the window by 130 by 90 afterwards.
// The row "small" thus covers 420 by 360 and 550 by 450.
void MainWindowTest::LayoutFollowsTheWindowSize_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::newRow("small") << 420 << 360;
  QTest::newRow("ordinary") << 700 << 520;
  QTest::newRow("large") << 1400 << 1000;
}

// The text frame stretches both ways, the tool bar and the status frame stretch in width,
// and the command frame keeps its size in the bottom left corner; the frames share their
// outer edges and meet without a gap.
void MainWindowTest::LayoutFollowsTheWindowSize() {
  QFETCH(int, width);
  QFETCH(int, height);
  FormUnderTest f;
  const Frames a = LaidOut(*f, width, height);
  QCOMPARE(a.text.left(), a.tools.left());
  QCOMPARE(a.command.left(), a.tools.left());
  QCOMPARE(a.text.right(), a.tools.right());
  QCOMPARE(a.status.right(), a.tools.right());
  // QRect::bottom() is the last row inside the rectangle, so this asks the two frames to overlap
  // by at least one row. The next check does the same for the text frame and the command frame.
  QVERIFY(a.text.top() <= a.tools.bottom());
  QVERIFY(a.text.bottom() >= a.command.top());
  QCOMPARE(a.status.top(), a.command.top());
  QCOMPARE(a.status.height(), a.command.height());
  // QRect::right() is the last column inside, so frames that just touch have left equal to right +
  // 1. Anything larger would be a gap.
  QVERIFY(a.status.left() <= a.command.right() + 1);
  QVERIFY(a.tools.right() < f->width() && a.command.bottom() < f->height());
  QVERIFY(f->height() - a.command.bottom() < a.command.height() / 4);  // it hugs the bottom
  // The report and the bar fill the status frame's width but for a margin, one above the
  // other.
  QVERIFY(a.status.width() - a.report.width() <= 16);
  QCOMPARE(a.report.width(), a.progress.width());
  // The report's coordinates count from the status frame's corner, so they are held against that
  // frame's width and height and not against its right and bottom edges.
  QVERIFY(a.report.right() < a.status.width() && a.report.bottom() < a.status.height());
  QVERIFY(a.progress.bottom() < a.report.top());

  const int wider = 130;
  const int taller = 90;
  // The same form is laid out again, so this also shows that the layout follows a change of size
  // and not just a first sizing. The differences must be exactly 130 and 90, with no rounding
  // share lost between the frames.
  const Frames b = LaidOut(*f, width + wider, height + taller);
  QCOMPARE(b.text.size(), a.text.size() + QSize(wider, taller));
  QCOMPARE(b.text.topLeft(), a.text.topLeft());
  QCOMPARE(b.tools, a.tools.adjusted(0, 0, wider, 0));
  QCOMPARE(b.command, a.command.translated(0, taller));
  // Moved down by the added height, then only the right edge moved out by the added width, so the
  // left edge stays against the command frame, which does not widen.
  QCOMPARE(b.status, a.status.translated(0, taller).adjusted(0, 0, wider, 0));
  QCOMPARE(b.report.size(), a.report.size() + QSize(wider, 0));
}

// No minimum size is enforced: a window too small for its frames shrinks them to nothing,
// never to a negative size, and the command frame keeps its size.
void MainWindowTest::AVeryNarrowWindowShrinksTheFramesToNothing() {
  FormUnderTest f;
  // The reference size comes from the same form at an ordinary size, before it is made too small.
  const QSize command = LaidOut(*f, 700, 520).command.size();
  const Frames narrow = LaidOut(*f, 120, 150);
  for (const QRect& r : {narrow.tools, narrow.text, narrow.status, narrow.report, narrow.progress})
    QVERIFY(r.width() >= 0 && r.height() >= 0);
  // At 120 pixels nothing is left beside the command frame, so the width must be held at 0. An
  // unchecked subtraction would give a negative width here.
  QCOMPARE(narrow.status.width(), 0);
  QCOMPARE(narrow.command.size(), command);
}

// Left to right: Open, Save | Paste, Copy | Undo, Stop | Settings, About, in one row inside
// the tool bar, the groups set apart.
void MainWindowTest::ToolButtonsStandInTheirGroups() {
  FormUnderTest f;
  LaidOut(*f, 700, 520);
  const auto& c = Controls(*f);
  // This is the order on screen, which differs from the numbers: button 4 stands before 3, and 8
  // before 5.
  const QToolButton* row[8] = {c.SpeedButton1, c.SpeedButton2, c.SpeedButton4, c.SpeedButton3,
                               c.SpeedButton8, c.SpeedButton5, c.SpeedButton6, c.SpeedButton7};
  // A button's geometry counts from the corner of its tool bar, so the bar's own rectangle is
  // placed at 0, 0 for the comparison.
  const QRect bar(QPoint(0, 0), c.GroupBox3->size());
  for (int k = 0; k < 8; ++k) {
    QVERIFY(bar.contains(row[k]->geometry()));
    QCOMPARE(row[k]->y(), row[0]->y());
  }
  // Starting at 0 means that buttons sharing an edge, whose gap is -1, count as having no gap. The
  // other value starts at the bar's full width so that the first real gap replaces it.
  int widest_within = 0;
  int narrowest_between = bar.width();
  for (int k = 1; k < 8; ++k) {
    // The free columns between two neighbours: if one ends at column 40 and the next starts at 44,
    // the gap is 44 - 41 = 3.
    const int gap = row[k]->x() - (row[k - 1]->geometry().right() + 1);
    QVERIFY(gap >= -1);  // neighbours may share an edge, never more
    // With pairs at 0-1, 2-3, 4-5 and 6-7, an odd k is the second button of a pair, and an even k
    // is the first of the next group.
    if (k % 2 == 1)
      widest_within = std::max(widest_within, gap);
    else
      narrowest_between = std::min(narrowest_between, gap);
  }
  QVERIFY(narrowest_between > widest_within + 8);
}

// Calls FormResize one pass at a time, since LaidOut would run two and hide the step from 18 to
// 21. The tool bar's negative position means that its top edge lies above the window's.
void MainWindowTest::FirstLayoutPutsTheTextFrameAt18ThenAt21() {
  FormUnderTest f;
  f->resize(640, 480);
  QCOMPARE(Controls(*f).GroupBox3->y(), -11);
  f->FormResize();
  QCOMPARE(Controls(*f).GroupBox1->y(), 18);
  f->FormResize();
  QCOMPARE(Controls(*f).GroupBox1->y(), 21);
}

void MainWindowTest::FramesStackWithTheToolBarOnTop() {
  FormUnderTest f;
  // Qt keeps child widgets in stacking order, the last one on top. The expected list therefore
  // reads from the bottom up and ends with the tool bar, which matters because the frames overlap.
  QObjectList frames;
  for (QObject* child : f->children()) {
    if (qobject_cast<QGroupBox*>(child)) frames << child;
  }
  const QObjectList expected = {Controls(*f).GroupBox4, Controls(*f).GroupBox2,
                                Controls(*f).GroupBox1, Controls(*f).GroupBox3};
  QCOMPARE(frames, expected);
}

void MainWindowTest::ToolButtonsTakeFocusOnlyFromTheKeyboard() {
  FormUnderTest f;
  for (QToolButton* b : f->findChildren<QToolButton*>()) {
    // Qt::TabFocus accepts the Tab key but not a click, so pressing a tool button with the mouse
    // leaves the focus where it was.
    QCOMPARE(b->focusPolicy(), Qt::TabFocus);
    QVERIFY(b->autoRaise());
    QVERIFY(!b->icon().isNull());
    QVERIFY(!b->toolTip().isEmpty());
  }
  // Also guards the loop above, which would pass without checking anything if no button were
  // found.
  QCOMPARE(f->findChildren<QToolButton*>().size(), 8);
  QCOMPARE(Controls(*f).Button3->focusPolicy(), Qt::TabFocus);
}

void MainWindowTest::BusyAndIdleStates() {
  FormUnderTest f;
  SetBusy(f->Elements());
  //                 open  save  copy  paste stop  set   about back
  QCOMPARE(ButtonStates(*f),
           (std::array<bool, 8>{false, false, false, false, true, false, false, false}));
  // The flag decides the last entry alone: Back is enabled only when there is a change to take
  // back, while the other seven states are the same in both idle cases.
  f->state.text_changed = false;
  SetIdle(f->state, f->Elements());
  QCOMPARE(ButtonStates(*f),
           (std::array<bool, 8>{true, true, true, true, false, true, true, false}));
  f->state.text_changed = true;
  SetIdle(f->state, f->Elements());
  QCOMPARE(ButtonStates(*f),
           (std::array<bool, 8>{true, true, true, true, false, true, true, true}));
}

void MainWindowTest::ButtonsAreBusyDuringARunAndIdleAfter() {
  FormUnderTest f;
  ShowText(f->Elements(), Koi8Lines(kRussianText));
  ChooseCodePages(*f, "Auto", "Windows");
  std::array<bool, 8> during{};
  bool seen = false;
  // The timer can fire only when Start lets Qt process events, so the lambda runs in the middle of
  // the conversion. The states are copied before the nested Start, which must return at once and
  // leave the outer run busy.
  QTimer::singleShot(0, f.form.get(), [&] {
    during = ButtonStates(*f);
    seen = true;
    f->Start();  // a second Convert inside the run is ignored
    QVERIFY(f->state.busy);
  });
  f->Start();
  // Without this check, a run that never processed events would be reported only as wrong button
  // states. It also rules out that the timer is still waiting when its captured variables go out
  // of scope.
  QVERIFY(seen);
  QCOMPARE(during, (std::array<bool, 8>{false, false, false, false, true, false, false, false}));
  QVERIFY(!f->state.busy);
  QCOMPARE(ButtonStates(*f),
           (std::array<bool, 8>{true, true, true, true, false, true, true, true}));
}

void MainWindowTest::ConvertRepairsKoi8Text() {
  FormUnderTest f;
  ShowText(f->Elements(), Koi8Lines(kRussianText));
  ChooseCodePages(*f, "Auto", "Windows");
  f->Start();
  QCOMPARE(f->Elements().TextPaneLines(), kRussianText);
  QCOMPARE(f->state.working_text, kRussianText);
  const TextLines report = f->Elements().ReportLines();
  QCOMPARE(report.size(), std::size_t{2});
  // The percentage depends on the detection, so only the text around it is fixed.
  QVERIFY2(
      report[0].starts_with("Russian text detected ") && report[0].ends_with("% when converted:"),
      report[0].c_str());
  QCOMPARE(report[1], std::string("    KOI-8  ->  Windows"));
  QCOMPARE(f->Elements().Status(), std::string("Completed."));
  QVERIFY(f->state.report);
}

// With the source named there is nothing to detect, so the report flag stays clear. The word-list
// popup depends on that flag.
void MainWindowTest::ExplicitSourceConvertsWithoutReport() {
  FormUnderTest f;
  ShowText(f->Elements(), Koi8Lines(kRussianText));
  ChooseCodePages(*f, "KOI-8", "Windows");
  f->Start();
  QCOMPARE(f->Elements().TextPaneLines(), kRussianText);
  QVERIFY(!f->state.report);
}

// ?B? words are decoded with the Base64 box, ?Q? words with the quoted-printable box.
void MainWindowTest::EncodedWordsFollowTheBase64AndQuotedBoxes() {
  // The first word carries KOI-8 bytes while both code pages are set to Windows below, so the
  // expected text can come out only if the charset named inside the word is used.
  const std::string b_word = "=?koi8-r?B?8NLJ18XULCDLwcsgxMXMwT8=?=";
  const std::string q_word = "=?windows-1251?Q?=CF=F0=E8=E2=E5=F2?=";
  const std::string decoded_b = W("Привет, как дела?");
  const std::string decoded_q = W("Привет");
  struct Boxes {
    bool base64, quoted;
    TextLines expected;
  };
  // All four combinations are run, each on a new form, so that neither box can affect the other
  // kind of word. A word whose box is off must stay in the pane unchanged, byte for byte.
  for (const Boxes& boxes :
       {Boxes{false, false, {b_word, q_word}}, Boxes{true, false, {decoded_b, q_word}},
        Boxes{false, true, {b_word, decoded_q}}, Boxes{true, true, {decoded_b, decoded_q}}}) {
    FormUnderTest f;
    Controls(*f).CheckBox1->setChecked(boxes.base64);
    Controls(*f).CheckBox2->setChecked(boxes.quoted);
    Controls(*f).CheckBox3->setChecked(false);
    ShowText(f->Elements(), {b_word, q_word});
    ChooseCodePages(*f, "Windows", "Windows");
    f->Start();
    QCOMPARE(f->Elements().TextPaneLines(), boxes.expected);
  }
}

void MainWindowTest::BackRestoresAndDisablesItself() {
  FormUnderTest f;
  const TextLines koi8 = Koi8Lines(kRussianText);
  ShowText(f->Elements(), koi8);
  ChooseCodePages(*f, "Auto", "Windows");
  f->Start();
  QVERIFY(Controls(*f).SpeedButton8->isEnabled());
  f->Back();
  QCOMPARE(f->Elements().TextPaneLines(), koi8);
  QCOMPARE(f->state.working_text, koi8);
  QVERIFY(!f->state.text_changed);
  QVERIFY(!Controls(*f).SpeedButton8->isEnabled());
  // One level only: a second Back shows the working text as it is.
  f->Back();
  QCOMPARE(f->Elements().TextPaneLines(), koi8);
}

// The input is already in Windows, so detection succeeds but the text stays the same, and there is
// nothing for Back to restore. The last report line is then the detection line itself, of which
// the first 22 characters are compared, up to the percentage.
void MainWindowTest::BackAfterARunThatChangedNothingKeepsUndoDisabled() {
  FormUnderTest f;
  ShowText(f->Elements(), kRussianText);
  ChooseCodePages(*f, "Auto", "Windows");
  f->Start();
  QCOMPARE(f->Elements().TextPaneLines(), kRussianText);
  QVERIFY(!Controls(*f).SpeedButton8->isEnabled());
  QCOMPARE(f->Elements().ReportLines().back().substr(0, 22), std::string("Russian text detected "));
}

void MainWindowTest::PaneKeepsEveryByte() {
  FormUnderTest f;
  std::string all;
  // Gives 253 bytes in one line: 1 to 255 without CR and LF, which would split it. Among them is
  // 0xA0, the no-break space, which Qt's toPlainText turns into an ordinary space, and 0x98, which
  // has no character in Windows-1251. Both must still read back as the same byte.
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n') all.push_back(static_cast<char>(b));
  }
  const TextLines lines = {all, "", W("ещё\xA0раз"), "\x98"};
  ShowText(f->Elements(), lines);
  QCOMPARE(f->Elements().TextPaneLines(), lines);
  // Characters Windows-1251 lacks, typed by the user, read back as "?".
  Controls(*f).Memo1->setPlainText(QString::fromUtf8("a\u00E9\U0001F600b"));
  // The emoji takes two UTF-16 units but must give one question mark, so the four characters typed
  // become four bytes.
  QCOMPARE(f->Elements().TextPaneLines(), TextLines{"a??b"});
}

void MainWindowTest::PaneReplacesTheWholeTextCentred() {
  FormUnderTest f;
  f->resize(700, 500);
  f->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  ShowText(f->Elements(), {W("коротко"), W("строка подлиннее, но тоже в окне"), "x"});
  const QTextDocument* doc = Controls(*f).Memo1->document();
  QCOMPARE(doc->blockCount(), 3);
  QCOMPARE(doc->defaultTextOption().alignment(), Qt::AlignHCenter);
  // Centred on screen: the middle of every line sits in the middle of the page.
  const int middle = Controls(*f).Memo1->viewport()->width() / 2;
  // The cursor's x at the start and at the end of a line are averaged to find its middle. The
  // alignment option alone would not show that the lines are really drawn centred.
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    QTextCursor start(block);
    QTextCursor end(block);
    end.movePosition(QTextCursor::EndOfBlock);
    const int centre =
        (Controls(*f).Memo1->cursorRect(start).x() + Controls(*f).Memo1->cursorRect(end).x()) / 2;
    QVERIFY2(std::abs(centre - middle) < 12, qPrintable(QString::number(centre)));
  }
  // Lines do not wrap.
  ShowText(f->Elements(), {std::string(400, 'w')});
  // A single layout line together with a scroll range above 0 shows that the 400 letters run past
  // the edge instead of wrapping.
  QCOMPARE(Controls(*f).Memo1->document()->begin().layout()->lineCount(), 1);
  QVERIFY(Controls(*f).Memo1->horizontalScrollBar()->maximum() > 0);
  QVERIFY(!doc->isUndoAvailable());
  // A line that holds line breaks stands as several lines.
  ShowText(f->Elements(), {std::string("one\n\rtwo\r\nthree")});
  // Both LF CR and CR LF count as one break. Taking each character as its own break would put
  // empty lines between the three.
  QCOMPARE(f->Elements().TextPaneLines(), (TextLines{"one", "two", "three"}));
}

void MainWindowTest::ShowTextKeepsTheScrollPosition() {
  FormUnderTest f;
  f->resize(500, 400);
  f->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  TextLines many;
  for (int k = 0; k < 300; ++k) many.push_back(W("строка ") + std::to_string(k));
  ShowText(f->Elements(), many);
  // Lets Qt finish the pending layout, so that the scroll range is up to date before it is used.
  QCoreApplication::processEvents();
  QScrollBar* bar = Controls(*f).Memo1->verticalScrollBar();
  QVERIFY(bar->maximum() > 40);
  bar->setValue(40);
  // One line is changed so that the second ShowText has a different text to put in, while the
  // number of lines, and with it the scroll range, stays the same.
  many[0] = W("первая");
  ShowText(f->Elements(), many);
  QCOMPARE(bar->value(), 40);
}

// A Qt text document has at least one block even when empty, so a pane without text must be told
// apart and read as no lines. An empty line after other text is real and must be kept.
void MainWindowTest::EmptyPaneHasNoLines() {
  FormUnderTest f;
  ShowText(f->Elements(), {});
  QCOMPARE(f->Elements().TextPaneLines(), TextLines{});
  ShowText(f->Elements(), {"a", ""});
  QCOMPARE(f->Elements().TextPaneLines(), (TextLines{"a", ""}));
}

void MainWindowTest::PopupShowsOnlyOnLeftPressAfterDetection() {
  FormUnderTest f;
  // Mouse events of a scrolling text widget arrive at its viewport, so the presses are sent there
  // and not to the widget itself.
  QWidget* report = Controls(*f).Memo2->viewport();
  // No run yet: the report flag is clear.
  QTest::mousePress(report, Qt::LeftButton);
  QVERIFY(f->Form3() == nullptr);
  QTest::mouseRelease(report, Qt::LeftButton);

  ShowText(f->Elements(), Koi8Lines(kRussianText));
  ChooseCodePages(*f, "Auto", "Windows");
  f->Start();
  QVERIFY(f->state.report);
  QTest::mousePress(report, Qt::RightButton);
  QVERIFY(f->Form3() == nullptr);
  QTest::mouseRelease(report, Qt::RightButton);

  QTest::mousePress(report, Qt::LeftButton);
  QVERIFY(f->Form3() != nullptr);
  QVERIFY(f->Form3()->isVisible());
  QCOMPARE(f->Form3()->size(), QSize(TForm3::kWidth, TForm3::kHeight));
  QVERIFY(f->Form3()->windowFlags() & Qt::FramelessWindowHint);
  QVERIFY(f->Form3()->windowFlags() & Qt::WindowStaysOnTopHint);
  QTest::mouseRelease(report, Qt::LeftButton);
  QVERIFY(f->Form3() == nullptr);

  // Losing the focus closes it too.
  QTest::mousePress(report, Qt::LeftButton);
  QVERIFY(f->Form3() != nullptr);
  // The focus handler is called directly, as the window is not shown in this test and has no focus
  // to lose.
  f->Memo2Exit();
  QVERIFY(f->Form3() == nullptr);
}

void MainWindowTest::PopupListsTheWords() {
  FormUnderTest f;
  ShowText(f->Elements(), Koi8Lines(kRussianText));
  ChooseCodePages(*f, "Auto", "Windows");
  f->Start();
  f->Memo2MouseDown(Qt::LeftButton);
  QVERIFY(f->Form3() != nullptr);
  const QString shown = f->Form3()->RichEdit1->toPlainText();
  QVERIFY2(shown.contains(" words used for detection"), qPrintable(shown));
  QVERIFY(shown.contains("Russian words detected:"));
  QVERIFY(shown.contains(ToQString(W("булок"))));
  // Blocks count from 0, so this is the second paragraph. Its first fragment carries the character
  // format, where the bold weight is found.
  const QTextBlock heading = f->Form3()->RichEdit1->document()->findBlockByNumber(1);
  QCOMPARE(heading.blockFormat().alignment(), Qt::AlignHCenter);
  QCOMPARE(heading.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
  f->Memo2MouseUp();
  QVERIFY(f->Form3() == nullptr);
}

// Sends the same left press that opens the popup in the test above; the only difference is the
// named source, which leaves the report flag clear.
void MainWindowTest::PopupAfterExplicitSourceShowsNothing() {
  FormUnderTest f;
  ShowText(f->Elements(), Koi8Lines(kRussianText));
  ChooseCodePages(*f, "KOI-8", "Windows");
  f->Start();
  f->Memo2MouseDown(Qt::LeftButton);
  QVERIFY(f->Form3() == nullptr);
}

void MainWindowTest::PopupOnAShownWindowStaysUntilRelease() {
  FormUnderTest f;
  f->resize(700, 500);
  f->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  ShowText(f->Elements(), Koi8Lines(kRussianText));
  ChooseCodePages(*f, "Auto", "Windows");
  f->Start();
  QTest::mousePress(Controls(*f).Memo2->viewport(), Qt::LeftButton);
  // A QPointer turns null when its object is deleted. This lets the test see the popup really go,
  // and not only the form's pointer to it being cleared.
  QPointer<TForm3> popup = f->Form3();
  QVERIFY(popup);
  // The window system may hand the popup the activation: that is not a focus loss.
  QVERIFY(QTest::qWaitForWindowExposed(popup.data()));
  QCoreApplication::processEvents();
  QVERIFY(f->Form3() != nullptr);
  const QRect frame = f->frameGeometry();
  // The popup is centred on the window with its title bar and borders, which is why frameGeometry
  // is used and not geometry.
  QCOMPARE(popup->pos(), QPoint((frame.width() - TForm3::kWidth) / 2 + frame.x(),
                                (frame.height() - TForm3::kHeight) / 2 + frame.y()));
  QTest::mouseRelease(Controls(*f).Memo2->viewport(), Qt::LeftButton);
  QVERIFY(f->Form3() == nullptr);
  // The form drops its pointer at once, but the object may be deleted only when the event loop
  // runs, so this check waits.
  QTRY_VERIFY(popup.isNull());
}

void MainWindowTest::FormActivateResetsChoicesFromSettings() {
  FormUnderTest f;
  ChooseCodePages(*f, "Dos", "KOI-8");
  f->state.cfg.ConvertBase64 = true;
  f->state.cfg.ConvertQP = false;
  f->state.cfg.ConvertHTML = true;
  f->state.cfg.ConvertUTF8 = false;
  f->FormActivate();
  QCOMPARE(Controls(*f).ComboBox1->currentText(), QString("Auto"));
  QCOMPARE(Controls(*f).ComboBox2->currentText(), QString("Windows"));
  QVERIFY(Controls(*f).CheckBox1->isChecked());
  QVERIFY(!Controls(*f).CheckBox2->isChecked());
  QVERIFY(Controls(*f).CheckBox3->isChecked());
  QVERIFY(!Controls(*f).CheckBox4->isChecked());
  // Nobody asked for the window yet: nothing changes.
  ChooseCodePages(*f, "Dos", "KOI-8");
  // The code pages were set away from the defaults just before, so a reset that ignored this flag
  // would show up as "Auto".
  f->window_requested = false;
  f->FormActivate();
  QCOMPARE(Controls(*f).ComboBox1->currentText(), QString("Dos"));
}

void MainWindowTest::FirstShowingConvertsTheReadme() {
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  // The readme is found by its bare name in the current folder, so the test moves to a temporary
  // folder for the time of the showing.
  QVERIFY(QDir::setCurrent(dir.path()));
  std::string readme;
  for (const auto& line : Koi8Lines(kRussianText)) readme += line + "\r\n";
  QVERIFY(lumar::test::WriteBytes("readme.txt", readme));
  FormUnderTest f;
  f->first_run = true;
  f->state.cfg.ConvertOnStart = true;
  f->FormActivate();
  // Restored before the checks, because a failed QVERIFY or QCOMPARE returns from the function and
  // would leave later tests in a folder that is about to be deleted.
  QDir::setCurrent(previous);
  QVERIFY(!f->first_run);
  QCOMPARE(f->Elements().TextPaneLines(), kRussianText);
  QCOMPARE(f->Elements().Status(), std::string("Completed."));
}

void MainWindowTest::FirstShowingWithoutReadmeSaysNothing() {
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(dir.path()));
  FormUnderTest f;
  // The text put in beforehand shows that a missing readme leaves the pane alone and does not
  // empty it.
  ShowText(f->Elements(), {W("было")});
  f->first_run = true;
  f->FormActivate();
  QDir::setCurrent(previous);
  QVERIFY(!f->first_run);
  QVERIFY(f.errors.isEmpty());
  QCOMPARE(f->Elements().TextPaneLines(), TextLines{W("было")});
}

void MainWindowTest::EscMinimizes() {
  FormUnderTest f;
  f->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  Controls(*f).Memo1->setFocus();
  // The key goes to the editor, which holds the focus in normal use, so this also shows that the
  // editor does not swallow Esc. The window system minimizes in its own time, hence the waiting
  // check.
  QTest::keyClick(Controls(*f).Memo1, Qt::Key_Escape);
  QTRY_VERIFY(f->isMinimized());
}

void MainWindowTest::MinimizeStopsARunOnlyWithConvertOnStart() {
  FormUnderTest f;
  // The case with the setting off must come first: the stop flag stays set once raised, so the
  // other order would prove nothing.
  f->state.cfg.ConvertOnStart = false;
  f->AppEvents1Minimize();
  QVERIFY(!f->state.stop);
  f->state.cfg.ConvertOnStart = true;
  f->AppEvents1Minimize();
  QVERIFY(f->state.stop);
}

void MainWindowTest::WithoutASystemTrayCloseEndsAsWithTheTrayIconOff() {
  if (QSystemTrayIcon::isSystemTrayAvailable()) QSKIP("this desktop has a system tray");
  FormUnderTest f;
  f->state.cfg.TrayIcon = true;
  // The setting alone is not enough: without a tray a hidden window could not be brought back, so
  // the icon counts as inactive and closing really closes.
  QVERIFY(!f->TrayIconActive());
  f->SwitchTrayIcon();
  QVERIFY(!Controls(*f).RxTrayIcon1->isVisible());
  f->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  QVERIFY(f->close());  // closing sets the stop flag and is allowed
  QVERIFY(f->state.stop);
}

void MainWindowTest::TripsIntoTheTrayKeepThePlaceAndSize_data() {
  QTest::addColumn<int>("trips");
  QTest::addColumn<QSize>("shrunk_while_hidden");
  QTest::newRow("one trip") << 1 << QSize(0, 0);
  // What some window managers do to a window hidden while minimized.
  QTest::newRow("five trips, 4 by 7 pixels smaller each time") << 5 << QSize(4, 7);
}

// A minimize with the tray icon on hides the window in the tray; a click on the icon brings
// it back where it was and as large as it was, however the hidden window was changed.
void MainWindowTest::TripsIntoTheTrayKeepThePlaceAndSize() {
  QFETCH(int, trips);
  QFETCH(QSize, shrunk_while_hidden);
  FormUnderTest f;
  f->state.cfg.TrayIcon = true;
  // Replaces the check for a system tray, so the test takes the tray path on a desktop without one
  // too.
  f->system_tray_available = [] { return true; };
  f->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  f->setGeometry(QRect(120, 90, 700, 480));
  // The window manager may apply a new geometry later, so the test waits for it before taking it
  // as the reference.
  QTRY_COMPARE(f->geometry(), QRect(120, 90, 700, 480));
  const QRect before = f->geometry();
  for (int trip = 1; trip <= trips; ++trip) {
    f->showMinimized();
    QTRY_VERIFY(!f->isVisible());
    f->resize(f->size() - shrunk_while_hidden);
    f->RxTrayIcon1Click();
    QTRY_VERIFY(f->isVisible() && !f->isMinimized());
    // Compared after each trip and not only at the end, so a failure shows at the first trip that
    // loses the place or size.
    QCOMPARE(f->geometry(), before);
  }
}

// Exit, from the tray menu or a signal, ends the event loop even though a close with the
// tray icon on only hides the window. (Qt asks every window to close before it quits.)
void MainWindowTest::ExitEndsTheProgramWithTheTrayIconOn() {
  FormUnderTest f;
  f->state.cfg.TrayIcon = true;
  f->system_tray_available = [] { return true; };
  f->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
  // Delayed until exec is running, because a request to quit has no effect before the event loop
  // has started.
  QTimer::singleShot(0, f.form.get(), [&] { f->Exit1Click(); });
  // A deadline for the failure only: the loop ends at once when Exit works.
  QTimer::singleShot(120'000, qApp, [] { QCoreApplication::exit(1); });
  // The exit code tells the two endings apart: 0 comes from Exit, 1 from the deadline of 120
  // seconds.
  QCOMPARE(QCoreApplication::exec(), 0);
  QCOMPARE(quitting.count(), 1);
}

// Supplies main with a QApplication and runs the slots. The moc file has to be included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
