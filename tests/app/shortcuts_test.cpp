// The keyboard: each command's key does what its button does, only while the button is
// enabled; the keys stand in the tooltips; Return in the command frame converts; Escape
// stops a run and minimizes otherwise; the tool buttons show a frame on hover and focus.

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTimer>
#include <QtTest>

#include "app_test_support.h"
#include "engine/tool_button_states.h"
#include "engine/window_text.h"

using namespace lumar;
using lumar::test::Controls;
using lumar::test::FormUnderTest;
using lumar::test::Koi8;
using lumar::test::W;

namespace {

// One sentence as bytes in two encodings. The tests tell a conversion by comparing the pane's
// bytes: a run from Auto to Windows has to turn the first constant into the second, and an undo
// has to bring the first one back.
const std::string kKoi8Text = Koi8("Съешь же ещё этих мягких французских булок, да выпей чаю.");
const std::string kWindowsText = W("Съешь же ещё этих мягких французских булок, да выпей чаю.");

// A shown and active window with a KOI-8 text in its pane.
struct ActiveForm : FormUnderTest {
  // Raised by the two hooks set below. The hooks capture this, so the object has to stay where it
  // was built.
  int open_asked = 0;
  int save_asked = 0;

  ActiveForm() {
    TForm1& f = *form;
    // Both hooks stand in for the file choice: they count the call and return an empty name, so
    // the counter is what a test looks at.
    f.choose_open_file = [this](const QString&) {
      ++open_asked;
      return QString();
    };
    f.choose_save_file = [this](const QString&) {
      ++save_asked;
      return QString();
    };
    f.show();
    f.activateWindow();
    ShowText(f.Elements(), {kKoi8Text});
    // The pane and the working text are given the same lines, so a run and the pane start from one
    // text.
    f.state.working_text = {kKoi8Text};
  }
};

}  // namespace

// Each test builds its own form, sends real key or pointer events through Qt Test, and then reads
// the result from the form's elements, its state or the hooks' counters. What the tests share is
// the clipboard, which belongs to the whole process.
class ShortcutsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QGuiApplication::clipboard()->clear(); }

  void keysRunTheirCommands_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("focus_in_pane");
    QTest::addColumn<QString>("command");
    // The flag picks the widget that gets the key: true is Memo1, false is ComboBox2. Ctrl+Return
    // has a row for each, plain Return one for the list only.
    const auto row = [](const char* name, QKeySequence key, bool pane, const char* command) {
      QTest::newRow(name) << key << pane << QString::fromLatin1(command);
    };
    row("Ctrl+O", QKeySequence(Qt::CTRL | Qt::Key_O), true, "open");
    row("Ctrl+S", QKeySequence(Qt::CTRL | Qt::Key_S), true, "save");
    row("Ctrl+Shift+V", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), true, "paste");
    row("Ctrl+Shift+C", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), true, "copy");
    row("Ctrl+Return in the pane", QKeySequence(Qt::CTRL | Qt::Key_Return), true, "convert");
    row("Ctrl+Return in a list", QKeySequence(Qt::CTRL | Qt::Key_Return), false, "convert");
    row("Return in a list", QKeySequence(Qt::Key_Return), false, "convert");
    row("F1", QKeySequence(Qt::Key_F1), true, "about");
  }

  // One body serves every row: it prepares for all the commands at once, sends the key, waits for
  // the expected effect and then checks that the file and about commands of other rows stayed
  // quiet.
  void keysRunTheirCommands() {
    QFETCH(QKeySequence, key);
    QFETCH(bool, focus_in_pane);
    QFETCH(QString, command);
    ActiveForm f;
    // Qt matches shortcuts against the active window, so a key sent earlier could be lost.
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    // The casts are needed because the two branches are pointers to different widget classes,
    // which ?: can't bring to one type by itself.
    QWidget* focus = focus_in_pane ? static_cast<QWidget*>(Controls(*f).Memo1)
                                   : static_cast<QWidget*>(Controls(*f).ComboBox2);
    focus->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focus);
    // This differs from the pane's text, so both directions show: paste has to bring it into the
    // pane, and copy has to replace it with the KOI-8 sentence.
    QGuiApplication::clipboard()->setText(QStringLiteral("из буфера"));
    Controls(*f).ComboBox1->setCurrentText("Auto");
    Controls(*f).ComboBox2->setCurrentText("Windows");
    // The about box is modal: it is closed as soon as it shows.
    bool about_shown = false;
    // Started before the key is sent, because a modal box can hold up the code that opened it; the
    // timer still fires in the box's own event loop and keeps looking every 5 ms.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&about_shown] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        about_shown = true;
        modal->close();
      }
    });
    closer.start(5);

    QTest::keySequence(focus, key);

    // A button's key clicks it the way Qt animates a click: the command follows shortly.
    if (command == "open") QTRY_COMPARE(f.open_asked, 1);
    if (command == "save") QTRY_COMPARE(f.save_asked, 1);
    if (command == "paste") QTRY_COMPARE(f->Elements().TextPaneLines(), TextLines{W("из буфера")});
    if (command == "copy") {
      QTRY_COMPARE(QGuiApplication::clipboard()->text(), ToQString(kKoi8Text));
    }
    if (command == "convert") {
      // The status is the thing to wait for; once it reads "Completed." the text is compared
      // without a further wait.
      QTRY_COMPARE(f->Elements().Status(), std::string("Completed."));
      QCOMPARE(f->Elements().TextPaneLines(), TextLines{kWindowsText});
    }
    if (command == "about") QTRY_VERIFY(about_shown);
    // Nothing else happened on the way.
    if (command != "open") QCOMPARE(f.open_asked, 0);
    if (command != "save") QCOMPARE(f.save_asked, 0);
    if (command != "about") QVERIFY(!about_shown);
  }

  void ctrlZUndoesTheRunEvenInThePane() {
    ActiveForm f;
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    Controls(*f).ComboBox1->setCurrentText("Auto");
    Controls(*f).ComboBox2->setCurrentText("Windows");
    // The run is called directly and its text compared right after, so this test depends on no key
    // but Ctrl+Z.
    f->Start();
    QCOMPARE(f->Elements().TextPaneLines(), TextLines{kWindowsText});
    Controls(*f).Memo1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), Controls(*f).Memo1);
    QTest::keySequence(Controls(*f).Memo1, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QTRY_COMPARE(f->Elements().TextPaneLines(), TextLines{kKoi8Text});
    // A single undo uses up what the one run left. The disabled button is what leaves the next
    // Ctrl+Z to the pane.
    QVERIFY(!Controls(*f).SpeedButton8->isEnabled());
    // With nothing to undo, Ctrl+Z is the pane's own undo of typing.
    QTest::keyClicks(Controls(*f).Memo1, QStringLiteral("x"));
    const TextLines typed = f->Elements().TextPaneLines();
    // Without this check the last comparison would also pass if the typed letter had never reached
    // the pane.
    QVERIFY(typed != TextLines{kKoi8Text});
    QTest::keySequence(Controls(*f).Memo1, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(f->Elements().TextPaneLines(), TextLines{kKoi8Text});
  }

  void escapeStopsARunAndMinimizesOtherwise() {
    ActiveForm f;
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    Controls(*f).Memo1->setFocus();
    SetBusy(f->Elements());  // Stop enabled, as during a run
    QTest::keyClick(Controls(*f).Memo1, Qt::Key_Escape);
    QTRY_VERIFY(f->state.stop);
    QVERIFY(!f->isMinimized());
    // The same key goes to the same widget again, so only the change from busy to idle can account
    // for the different result.
    SetIdle(f->state, f->Elements());
    QTest::keyClick(Controls(*f).Memo1, Qt::Key_Escape);
    QTRY_VERIFY(f->isMinimized());
  }

  void keysOfDisabledButtonsDoNothing() {
    ActiveForm f;
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    // The busy state is set without a run, so the buttons' state is all that differs from a fresh
    // form.
    SetBusy(f->Elements());
    QTest::keySequence(Controls(*f).Memo1, QKeySequence(Qt::CTRL | Qt::Key_O));
    QTest::keySequence(Controls(*f).Memo1, QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(f.open_asked, 0);
    QCOMPARE(f.save_asked, 0);
  }

  void tooltipsNameTheKeys_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("tips");  // SpeedButton1..8, then Convert
    // The order matters, as the test goes by index: tips[4], "Stop (Esc)", belongs to
    // SpeedButton5, and tips[8] to Button3.
    QTest::newRow("English") << true << QStringList{"Open file (Ctrl+O)",  "Save file (Ctrl+S)",
                                                    "Copy (Ctrl+Shift+C)", "Paste (Ctrl+Shift+V)",
                                                    "Stop (Esc)",          "Settings",
                                                    "About (F1)",          "Undo (Ctrl+Z)",
                                                    "Ctrl+Return"};
    QTest::newRow("Russian") << false
                             << QStringList{"Открыть файл (Ctrl+O)",
                                            "Сохранить файл (Ctrl+S)",
                                            "Копировать (Ctrl+Shift+C)",
                                            "Вставить (Ctrl+Shift+V)",
                                            "Стоп (Esc)",
                                            "Настройка",
                                            "О программе (F1)",
                                            "Назад (Ctrl+Z)",
                                            "Ctrl+Return"};
  }

  void tooltipsNameTheKeys() {
    QFETCH(bool, english);
    QFETCH(QStringList, tips);
    FormUnderTest f;
    f->state.cfg.English = english;
    // The user's language is Russian in both rows, so the English flag alone decides which texts
    // appear. Both are set before SetLanguage, which puts them into effect.
    f->state.cfg.UserLanguage = kRussianLanguage;
    f->SetLanguage();
    const auto c = Controls(*f);
    QToolButton* const buttons[] = {c.SpeedButton1, c.SpeedButton2, c.SpeedButton3, c.SpeedButton4,
                                    c.SpeedButton5, c.SpeedButton6, c.SpeedButton7, c.SpeedButton8};
    for (int k = 0; k < 8; ++k) QCOMPARE(buttons[k]->toolTip(), tips[k]);
    QCOMPARE(c.Button3->toolTip(), tips[8]);
    // Being the default button is what lets a plain Return in a list press it.
    QVERIFY(c.Button3->isDefault());
  }

  void toolButtonsShowAFrameOnHoverAndFocus() {
    FormUnderTest f;
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QToolButton* button = Controls(*f).SpeedButton1;
    // The pointer over the button and away, as the windowing system reports it.
    const auto hover = [&f, button](bool over) {
      QWidget* target = over ? static_cast<QWidget*>(button) : Controls(*f).Memo1;
      const QPoint at = target->mapTo(f.form.get(), target->rect().center());
      QTest::mouseMove(f->windowHandle(), at);
      QTRY_COMPARE(button->underMouse(), over);
    };
    // Puts the pointer in a known place first, so the picture taken next is surely the one without
    // hover.
    hover(false);
    const QImage plain = button->grab().toImage();
    hover(true);
    // A failed QTRY_COMPARE inside the lambda returns from the lambda only, so the test has to ask
    // here whether to go on.
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(button->grab().toImage() != plain);
    hover(false);
    // The picture has to return to the very same pixels, which also keeps it valid as the baseline
    // for the focus check.
    QCOMPARE(button->grab().toImage(), plain);
    // Focus comes as if by the Tab key. The pointer is away by now, so a changed picture is due to
    // the focus.
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());
    QVERIFY(button->grab().toImage() != plain);
  }
};

// Creates the QApplication that widgets need and runs the private slots, taking rows from the
// _data slot of the same name. The moc include below is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(ShortcutsTest)
#include "shortcuts_test.moc"
