// The confirmation dialog and the about box.

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "ui/about.h"
#include "ui/qt_text.h"
#include "ui/quest.h"

using namespace lumar;

namespace {

// The host keeps only a pointer to the settings, so cfg must outlive it. The tests hold cfg in a
// local variable for this reason; a temporary passed here would leave the pointer dangling.
DialogHost HostFor(const TCfg& cfg) {
  DialogHost host;
  host.frame = QRect(100, 100, 640, 480);
  host.tool_bar_height = 43;
  host.text_frame_height = 295;
  host.interface_font = QFont(QStringLiteral("Sans Serif"), 11);
  host.cfg = &cfg;
  return host;
}

TCfg Settings(bool english, std::uint8_t user_language) {
  TCfg cfg = DefaultSettings(user_language);
  cfg.English = english;
  return cfg;
}

// Runs the action on the dialog that is open once the event loop turns.
template <typename Action>
void WhenDialogOpens(Action action) {
  // The call is only queued here and runs once an event loop turns, which is the dialog's own
  // modal loop. It must therefore be set up before the dialog is opened, because opening blocks
  // until there is an answer.
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A failed check leaves only this lambda, so the action is not run on a null dialog.
    QVERIFY(dialog != nullptr);
    action(*dialog);
  });
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without the ending. As the class is declared in a .cpp file, its moc
// output has to be included at the end.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void YesConfirms();
  void NoAndCloseDoNot_data();
  void NoAndCloseDoNot();
  void KeysAnswer_data();
  void KeysAnswer();
  void OtherKeysDoNotAnswer();
  void ConfirmationTexts_data();
  void ConfirmationTexts();
  void AboutTexts_data();
  void AboutTexts();
  void AboutLinksHaveFixedAddresses();
};

void DialogsTest::YesConfirms() {
  const TCfg cfg = Settings(true, 0x09);
  // Buttons are picked by their place among the dialog's children: 0 is Yes and 1 is No. A button
  // created ahead of them would shift both numbers.
  WhenDialogOpens([](QDialog& d) { d.findChildren<QPushButton*>()[0]->click(); });
  QVERIFY(AskConfirmation(HostFor(cfg), "Rewrite file ?"));
}

void DialogsTest::NoAndCloseDoNot_data() {
  QTest::addColumn<bool>("close_box");
  QTest::newRow("No") << false;
  QTest::newRow("close box") << true;
}

void DialogsTest::NoAndCloseDoNot() {
  QFETCH(bool, close_box);
  const TCfg cfg = Settings(true, 0x09);
  // Both ways out must count as a refusal: closing the window without pressing a button, and
  // pressing No.
  WhenDialogOpens([close_box](QDialog& d) {
    if (close_box) {
      d.close();
    } else {
      d.findChildren<QPushButton*>()[1]->click();
    }
  });
  QVERIFY(!AskConfirmation(HostFor(cfg), "Rewrite file ?"));
}

void DialogsTest::KeysAnswer_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("confirmed");
  QTest::newRow("Return") << int(Qt::Key_Return) << true;
  QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
  QTest::newRow("Y") << int(Qt::Key_Y) << true;
  QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
  QTest::newRow("N") << int(Qt::Key_N) << false;
}

void DialogsTest::KeysAnswer() {
  QFETCH(int, key);
  QFETCH(bool, confirmed);
  const TCfg cfg = Settings(true, 0x09);
  // The key goes to the dialog itself, not to a button, so the dialog's own key handling is what
  // gets tested.
  WhenDialogOpens([key](QDialog& d) { QTest::keyClick(&d, static_cast<Qt::Key>(key)); });
  QCOMPARE(AskConfirmation(HostFor(cfg), "Rewrite file ?"), confirmed);
}

void DialogsTest::OtherKeysDoNotAnswer() {
  const TCfg cfg = Settings(true, 0x09);
  bool still_open = false;
  WhenDialogOpens([&still_open](QDialog& d) {
    QTest::keyClick(&d, Qt::Key_A);
    QTest::keyClick(&d, Qt::Key_Space);
    QTest::keyClick(&d, Qt::Key_Y, Qt::ControlModifier);
    // Visibility is noted before No is pressed. That last click is needed to end the modal loop;
    // without it AskConfirmation would not return, as none of the keys above may close the dialog.
    still_open = d.isVisible();
    d.findChildren<QPushButton*>()[1]->click();
  });
  QVERIFY(!AskConfirmation(HostFor(cfg), "Rewrite file ?"));
  QVERIFY(still_open);
}

void DialogsTest::ConfirmationTexts_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<int>("language");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("yes");
  QTest::addColumn<QString>("no");
  // The rows show two separate choices. The button texts follow the English setting alone, while
  // the caption is Russian only if that setting is off and the system language is 0x19. So with
  // the setting off and language 0x09, "Confirm" stands above Russian buttons.
  QTest::newRow("English") << true << 0x19 << "Confirm"
                           << "Yes"
                           << "No";
  QTest::newRow("Russian system") << false << 0x19 << QString::fromUtf8("Подтвердите")
                                  << QString::fromUtf8("Да") << QString::fromUtf8("Нет");
  QTest::newRow("Russian, other system")
      << false << 0x09 << "Confirm" << QString::fromUtf8("Да") << QString::fromUtf8("Нет");
}

void DialogsTest::ConfirmationTexts() {
  QFETCH(bool, english);
  QFETCH(int, language);
  QFETCH(QString, caption);
  QFETCH(QString, yes);
  QFETCH(QString, no);
  const TCfg cfg = Settings(english, static_cast<std::uint8_t>(language));
  // The form is built directly and not run, so its texts can be read without a modal loop or an
  // answer.
  TForm5 dialog(HostFor(cfg));
  dialog.SetLang();
  QCOMPARE(dialog.windowTitle(), caption);
  QCOMPARE(dialog.Button1->text(), yes);
  QCOMPARE(dialog.Button2->text(), no);
  // A button that cannot take the focus leaves key presses to the dialog, which decides what they
  // mean.
  QCOMPARE(dialog.Button1->focusPolicy(), Qt::NoFocus);
  QVERIFY(dialog.Button1->isFlat());
  QCOMPARE(dialog.font().pointSize(), 11);
}

void DialogsTest::AboutTexts_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<int>("language");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("title");
  QTest::newRow("English") << true << 0x19 << "About LUMAR"
                           << "LUMAR 2.1.1 for Windows 9x/NT";
  QTest::newRow("Russian system") << false << 0x19 << QString::fromUtf8("О программе LUMAR")
                                  << QString::fromUtf8("LUMAR 2.1.1 для Windows 9x/NT");
  // As in the confirmation dialog, the caption also depends on the system language but the text
  // inside does not: an English caption over a Russian title.
  QTest::newRow("Russian, other system")
      << false << 0x09 << "About LUMAR" << QString::fromUtf8("LUMAR 2.1.1 для Windows 9x/NT");
}

void DialogsTest::AboutTexts() {
  QFETCH(bool, english);
  QFETCH(int, language);
  QFETCH(QString, caption);
  QFETCH(QString, title);
  const TCfg cfg = Settings(english, static_cast<std::uint8_t>(language));
  TForm4 box(HostFor(cfg));
  box.SetLang();
  QCOMPARE(box.windowTitle(), caption);
  QCOMPARE(box.Label1->text(), title);
  QVERIFY(box.Label1->font().bold());
  QVERIFY(!box.Label2->font().bold());
  // The size is the one HostFor puts in the interface font, which shows that the box takes its
  // font from the host.
  QCOMPARE(box.Label1->font().pointSize(), 11);
  QVERIFY(!box.Label2->text().isEmpty());
}

void DialogsTest::AboutLinksHaveFixedAddresses() {
  const TCfg cfg = Settings(true, 0x09);
  // SetLang is not called here, so addresses and tool tips have to be in place once the box is
  // built.
  TForm4 box(HostFor(cfg));
  QCOMPARE(box.Label4->Address(), QUrl("mailto:lumar@example.org"));
  QCOMPARE(box.Label3->Address(), QUrl("https://lumar.example.org"));
  QCOMPARE(box.Label4->toolTip(), QString("mailto:lumar@example.org"));
  QCOMPARE(box.Label3->toolTip(), QString("Home Page"));
}

// Supplies main and, in a build with Qt Widgets, the QApplication that must exist before a widget
// is made.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
