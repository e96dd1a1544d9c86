// Large texts: converted and filled into the text pane on a thread of their own, with the
// window's event loop turning meanwhile, they give what the same run on the window's thread
// gives; neither way shows words that wait as placeholders.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <array>
#include <limits>

#include "app/main_window_elements.h"
#include "app/text_pane.h"
#include "app_test_support.h"
#include "engine/window_text.h"

using namespace lumar;
using lumar::test::Controls;
using lumar::test::FormUnderTest;
using lumar::test::W;

namespace {

constexpr std::size_t kAlwaysAway = 0;
constexpr std::size_t kNeverAway = std::numeric_limits<std::size_t>::max();

struct Case {
  const char* name;
  TextLines input;
  QString from, to;
  bool base64;
  // The text comes as the user's own typing, not as the lines the window gave the pane.
  bool typed;
  TextLines expected;
};

const std::string kSubject = "Subject: =?koi8-r?B?8NLJ18XULCDLwcsgxMXMwT8=?=";

std::vector<Case> Cases() {
  const std::string body1 =
      W("Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация "
        "южных губерний даст мощный толчок подъёму сельского хозяйства.");
  const std::string body2 = W("В чащах юга жил бы цитрус? Да, но фальшивый экземпляр!");
  auto koi8 = [](const std::string& windows) { return ConvertText(windows, kWindows, kKoi8); };
  return {
      {"KOI-8 detected",
       {koi8(body1), koi8(body2)},
       "Auto",
       "Windows",
       false,
       false,
       {body1, body2}},
      {"KOI-8 detected, typed",
       {koi8(body1), koi8(body2)},
       "Auto",
       "Windows",
       false,
       true,
       {body1, body2}},
      {"KOI-8 detected, into Dos",
       {koi8(body1)},
       "Auto",
       "Dos",
       false,
       false,
       {ConvertText(body1, kWindows, kDos)}},
      {"explicit pair", {koi8(body1)}, "KOI-8", "Windows", false, false, {body1}},
      {"nothing Russian",
       {"Nothing to see here.", "Second line."},
       "Auto",
       "Windows",
       false,
       false,
       {"Nothing to see here.", "Second line."}},
      {"mail header over a KOI-8 body",
       {kSubject, "", koi8(body1), koi8(body2)},
       "Auto",
       "Windows",
       true,
       false,
       {"Subject: " + W("Привет, как дела?"), "", body1, body2}},
      {"mail header over a KOI-8 body, typed",
       {kSubject, "", koi8(body1), koi8(body2)},
       "Auto",
       "Windows",
       true,
       true,
       {"Subject: " + W("Привет, как дела?"), "", body1, body2}},
  };
}

const std::string kSentences =
    W("Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация южных "
      "губерний даст мощный толчок подъёму сельского хозяйства.");

std::array<bool, 8> ButtonStates(const TForm1& form) {
  std::array<bool, 8> states{};
  for (std::size_t k = 0; k < 8; ++k) {
    states[k] = Controls(form).ToolButton(static_cast<int>(k) + 1)->isEnabled();
  }
  return states;
}

// What one run left in the window, and every text its pane showed meanwhile.
struct Outcome {
  TextLines pane;
  TextLines working_text;
  TextLines report;
  std::string status;
  std::array<bool, 8> buttons{};
  QStringList shown;
  TextLines document;  // what the pane's document shows at the end
  TextLines after_back;
};

Outcome Run(const Case& c, std::size_t background_bytes) {
  FormUnderTest f;
  f->background_bytes = background_bytes;
  const MainWindowControls ui = Controls(*f);
  ui.CheckBox1->setChecked(c.base64);
  ui.CheckBox2->setChecked(false);
  ui.CheckBox3->setChecked(false);
  if (c.typed) {
    ui.Memo1->setPlainText(PaneString(c.input, false));
  } else {
    ShowText(f->Elements(), c.input);
  }
  ui.ComboBox1->setCurrentText(c.from);
  ui.ComboBox2->setCurrentText(c.to);
  Outcome out;
  const QMetaObject::Connection watch =
      QObject::connect(ui.Memo1, &QPlainTextEdit::textChanged, ui.Memo1,
                       [&] { out.shown << ui.Memo1->document()->toRawText(); });
  f->Start();
  out.pane = f->Elements().TextPaneLines();
  out.working_text = f->state.working_text;
  out.report = f->Elements().ReportLines();
  out.status = f->Elements().Status();
  out.buttons = ButtonStates(*f);
  out.document = PaneLines(ui.Memo1->document()->toRawText(), false);
  QObject::disconnect(watch);
  f->Back();
  out.after_back = f->Elements().TextPaneLines();
  return out;
}

}  // namespace

class LargeTextTest : public QObject {
  Q_OBJECT
 private slots:
  void AwayFromTheWindowARunGivesWhatItGivesOnIt();
  void ThePaneNeverShowsWaitingWords();
  void TheWindowAnswersDuringTheWork_data();
  void TheWindowAnswersDuringTheWork();
  void AFillAwayFromTheWindowKeepsTheButtonsAsTheyWere();
  void OpeningAFile_data();
  void OpeningAFile();
  void AFileThatCannotBeReadLeavesThePaneAsItWas_data();
  void AFileThatCannotBeReadLeavesThePaneAsItWas();
};

void LargeTextTest::AwayFromTheWindowARunGivesWhatItGivesOnIt() {
  for (const Case& c : Cases()) {
    const Outcome here = Run(c, kNeverAway);
    const Outcome away = Run(c, kAlwaysAway);
    QVERIFY2(here.pane == c.expected,
             qPrintable(QString::fromLatin1(c.name) + ": " + PaneString(here.pane, false) + " / " +
                        QString::fromStdString(here.status)));
    QVERIFY2(away.pane == here.pane, c.name);
    QVERIFY2(away.working_text == here.working_text, c.name);
    QVERIFY2(away.report == here.report, c.name);
    QVERIFY2(away.status == here.status, c.name);
    QVERIFY2(away.buttons == here.buttons, c.name);
    QVERIFY2(here.after_back == c.input, c.name);
    QVERIFY2(away.after_back == c.input, c.name);
    // What the pane shows is what it holds.
    QVERIFY2(here.document == here.pane, c.name);
    QVERIFY2(away.document == away.pane, c.name);
  }
}

// The words of a mail header wait as placeholders while detection reads the body; the pane
// shows the text as it came until the result is there.
void LargeTextTest::ThePaneNeverShowsWaitingWords() {
  for (const Case& c : Cases()) {
    for (const std::size_t background_bytes : {kNeverAway, kAlwaysAway}) {
      const Outcome out = Run(c, background_bytes);
      for (const QString& text : out.shown) {
        QVERIFY2(!text.contains(QChar(0x7F)),
                 qPrintable(QString::fromLatin1(c.name) + ": " + text));
      }
    }
  }
}

void LargeTextTest::TheWindowAnswersDuringTheWork_data() {
  QTest::addColumn<std::size_t>("background_bytes");
  QTest::newRow("on the window's thread") << kNeverAway;
  QTest::newRow("away from it") << kAlwaysAway;
}

// A timer fires while the run is under way: the commands that change the text are asleep,
// the pane takes no typing, and a second Convert is ignored.
void LargeTextTest::TheWindowAnswersDuringTheWork() {
  QFETCH(std::size_t, background_bytes);
  FormUnderTest f;
  f->background_bytes = background_bytes;
  const MainWindowControls ui = Controls(*f);
  ShowText(f->Elements(), {ConvertText(kSentences, kWindows, kKoi8)});
  ui.ComboBox1->setCurrentText(QStringLiteral("Auto"));
  ui.ComboBox2->setCurrentText(QStringLiteral("Windows"));
  bool answered = false;
  std::array<bool, 8> during{};
  bool read_only = false;
  QTimer::singleShot(0, f.form.get(), [&] {
    answered = true;
    during = ButtonStates(*f);
    read_only = ui.Memo1->isReadOnly();
    f->Start();
    f->Paste();
  });
  f->Start();
  QVERIFY(answered);
  //                                   open   save   copy   paste  stop  set    about  back
  QCOMPARE(during, (std::array<bool, 8>{false, false, false, false, true, false, false, false}));
  QVERIFY(read_only);
  QVERIFY(!ui.Memo1->isReadOnly());
  QCOMPARE(f->state.working_text, TextLines{kSentences});
}

// Filling the pane is no run: Undo stays as the last run left it.
void LargeTextTest::AFillAwayFromTheWindowKeepsTheButtonsAsTheyWere() {
  FormUnderTest f;
  f->background_bytes = kAlwaysAway;
  const MainWindowControls ui = Controls(*f);
  ShowText(f->Elements(), {ConvertText(kSentences, kWindows, kKoi8)});
  ui.ComboBox1->setCurrentText(QStringLiteral("Auto"));
  ui.ComboBox2->setCurrentText(QStringLiteral("Windows"));
  f->Start();
  const std::array<bool, 8> after_run = ButtonStates(*f);
  QVERIFY(after_run[7]);
  bool filling_seen = false;
  QTimer::singleShot(0, f.form.get(), [&] { filling_seen = !ui.SpeedButton1->isEnabled(); });
  f->state.working_text = {W("другой текст")};
  f->Back();  // shows the undo copy, away from the window
  QVERIFY(filling_seen);
  QCOMPARE(f->Elements().TextPaneLines(), TextLines{ConvertText(kSentences, kWindows, kKoi8)});
  std::array<bool, 8> expected = after_run;
  expected[7] = false;  // Back puts itself to sleep
  QCOMPARE(ButtonStates(*f), expected);
}

void LargeTextTest::OpeningAFile_data() {
  QTest::addColumn<std::size_t>("background_bytes");
  QTest::addColumn<bool>("convert");
  QTest::newRow("on the window's thread, converted") << kNeverAway << true;
  QTest::newRow("on the window's thread, as it is") << kNeverAway << false;
  QTest::newRow("away from it, converted") << kAlwaysAway << true;
  QTest::newRow("away from it, as it is") << kAlwaysAway << false;
}

// A large file is read away from the window's thread; one converted on opening is shown
// once, converted, not first as it came. Either way Undo gives back the file's text.
void LargeTextTest::OpeningAFile() {
  QFETCH(std::size_t, background_bytes);
  QFETCH(bool, convert);
  QTemporaryDir dir;
  const TextLines koi8 = {ConvertText(kSentences, kWindows, kKoi8), "", "end"};
  const QString path = dir.filePath(QStringLiteral("koi8.txt"));
  const QString other = dir.filePath(QStringLiteral("other.txt"));
  QVERIFY(lumar::test::WriteBytes(path, koi8[0] + "\r\n\r\nend"));
  QVERIFY(lumar::test::WriteBytes(other, "other"));
  FormUnderTest f;
  f->background_bytes = background_bytes;
  f->state.cfg.ConvertFileOpen = convert;
  const MainWindowControls ui = Controls(*f);
  ShowText(f->Elements(), {W("было")});
  std::vector<TextLines> shown;
  QObject::connect(ui.Memo1, &QPlainTextEdit::textChanged, ui.Memo1,
                   [&] { shown.push_back(PaneLines(ui.Memo1->document()->toRawText(), false)); });
  bool answered = false;
  std::array<bool, 8> during{};
  if (background_bytes == kAlwaysAway) {
    QTimer::singleShot(0, f.form.get(), [&] {
      answered = true;
      during = ButtonStates(*f);
      f.open_choice = other;
      f->OpenFile();  // refused while the first one is under way
    });
  }
  f.open_choice = path;
  f->OpenFile();
  const TextLines expected = convert ? TextLines{kSentences, "", "end"} : koi8;
  QCOMPARE(f->Elements().TextPaneLines(), expected);
  QCOMPARE(PaneLines(ui.Memo1->document()->toRawText(), false), expected);
  QVERIFY(f.errors.isEmpty());
  if (background_bytes == kAlwaysAway) {
    QVERIFY(answered);
    for (std::size_t k : {0, 1, 3, 5, 7}) QVERIFY2(!during[k], qPrintable(QString::number(k)));
    QCOMPARE(shown, std::vector<TextLines>{expected});
  }
  if (convert) {
    f->Back();
    QCOMPARE(f->Elements().TextPaneLines(), koi8);
  }
}

void LargeTextTest::AFileThatCannotBeReadLeavesThePaneAsItWas_data() {
  QTest::addColumn<std::size_t>("background_bytes");
  QTest::newRow("on the window's thread") << kNeverAway;
  QTest::newRow("away from it") << kAlwaysAway;
}

void LargeTextTest::AFileThatCannotBeReadLeavesThePaneAsItWas() {
  QFETCH(std::size_t, background_bytes);
  QTemporaryDir dir;
  FormUnderTest f;
  f->background_bytes = background_bytes;
  f->state.cfg.ConvertFileOpen = true;
  ShowText(f->Elements(), {ConvertText(kSentences, kWindows, kKoi8)});
  f->Start();
  const std::array<bool, 8> before = ButtonStates(*f);
  f.open_choice = dir.filePath(QStringLiteral("missing.txt"));
  f->OpenFile();
  QCOMPARE(f.errors.size(), 1);
  QVERIFY2(f.errors[0].contains(QStringLiteral("missing.txt")), qPrintable(f.errors[0]));
  QCOMPARE(f->Elements().TextPaneLines(), TextLines{kSentences});
  QCOMPARE(ButtonStates(*f), before);
  f->Back();
  QCOMPARE(f->Elements().TextPaneLines(), TextLines{ConvertText(kSentences, kWindows, kKoi8)});
}

QTEST_MAIN(LargeTextTest)
#include "large_text_test.moc"
