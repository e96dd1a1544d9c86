// Unicode in the window: the UTF-8 target, a save that writes what the pane shows in the
// chosen target, and a paste that Windows-1251 cannot hold kept as UTF-8 and said so,
// never turned into "?".

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

#include "app_test_support.h"
#include "engine/window_text.h"

using namespace lumar;
using lumar::test::Controls;
using lumar::test::FormUnderTest;
using lumar::test::Koi8;
using lumar::test::ReadBytes;
using lumar::test::W;

namespace {

// Follows text that may not fit Windows-1251 through paste, conversion, Back and save.
// UnicodeText() tells which form the working text has: pasting a character outside Windows-1251
// turns it on and moves the target box to UTF-8, and a conversion to an 8-bit target turns it off
// only if that code page holds the whole text. The pane is compared as Unicode and the saved file
// as bytes, so a "?" put in on the way would show.
const char kProse[] = "Съешь же ещё этих мягких французских булок, да выпей чаю.";

QString PaneText(TForm1& form) {
  return Controls(form).Memo1->toPlainText();
}

}  // namespace

class UnicodeWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  // Returns the bytes of the file just saved. The folder is shared by all tests of the class, so
  // each call uses a name of its own and meets no existing file.
  std::string SaveAs(FormUnderTest& f, const char* name) {
    f.save_choice = dir_.filePath(QString::fromLatin1(name));
    f->SaveFile();
    return ReadBytes(f.save_choice);
  }

 private slots:
  void init() { QGuiApplication::clipboard()->clear(); }

  void theTargetBoxOffersUtf8AndSaveWritesIt() {
    FormUnderTest f;
    // Fixes the place of UTF-8 in the list as well as its presence.
    QCOMPARE(Controls(*f).ComboBox2->findText(QStringLiteral("UTF-8")), 4);
    ShowText(f->Elements(), {Koi8(kProse)});
    Controls(*f).ComboBox1->setCurrentText("Auto");
    Controls(*f).ComboBox2->setCurrentText("UTF-8");
    f->Start();
    QCOMPARE(f->Elements().Status(), std::string("Completed."));
    QCOMPARE(PaneText(*f), QString::fromUtf8(kProse));
    QCOMPARE(SaveAs(f, "utf8.txt"), std::string(kProse) + "\r\n");
    // The same text in Windows-1251 when that is the target.
    Controls(*f).ComboBox2->setCurrentText("Windows");
    // No Start comes between the two saves: the target box alone decides the bytes, so saving
    // encodes the pane's text itself.
    QCOMPARE(SaveAs(f, "cp1251.txt"), W(kProse) + "\r\n");
  }

  void aPasteWindows1251CannotHoldStaysUtf8AndSaysSo() {
    FormUnderTest f;
    // The dash, the quotation marks and "ё" all exist in Windows-1251; only the two Chinese
    // characters do not. The status names the first of them, 世, U+4E16.
    const QString pasted = QString::fromUtf8("Привет, 世界 — «ёлка»\nвторая строка");
    QGuiApplication::clipboard()->setText(pasted);
    f->Paste();
    QVERIFY(f->UnicodeText());
    QCOMPARE(PaneText(*f), pasted);
    QCOMPARE(Controls(*f).ComboBox2->currentText(), QStringLiteral("UTF-8"));
    QCOMPARE(f->Elements().Status(), std::string("Pasted as UTF-8: Windows-1251 has no U+4E16."));
    QCOMPARE(SaveAs(f, "pasted.txt"), std::string("Привет, 世界 — «ёлка»\r\nвторая строка\r\n"));
  }

  void convertReadsItAsUnicodeAndLeavesRightTextAlone() {
    FormUnderTest f;
    const QString pasted = QString::fromUtf8("Привет, 世界. Съешь же ещё этих мягких булок.");
    QGuiApplication::clipboard()->setText(pasted);
    f->Paste();
    f->Start();
    QCOMPARE(PaneText(*f), pasted);
    QVERIFY(f->UnicodeText());
    // The run did take place and wrote its report, although the text was already right and stayed
    // as it was.
    QVERIFY(!Controls(*f).Memo2->toPlainText().isEmpty());
    QVERIFY(!Controls(*f).SpeedButton8->isEnabled());  // nothing changed
  }

  void anEightBitTargetThatLacksACharacterKeepsUtf8() {
    FormUnderTest f;
    const QString pasted = QString::fromUtf8("Привет, 世界.");
    QGuiApplication::clipboard()->setText(pasted);
    f->Paste();
    // Choosing KOI-8 cannot be honoured, as it lacks 世 too. The run keeps the text, sets the
    // target back to UTF-8 and names the character in the report.
    Controls(*f).ComboBox2->setCurrentText("KOI-8");
    f->Start();
    QVERIFY(f->UnicodeText());
    QCOMPARE(PaneText(*f), pasted);
    QCOMPARE(Controls(*f).ComboBox2->currentText(), QStringLiteral("UTF-8"));
    QVERIFY2(Controls(*f).Memo2->toPlainText().contains(QStringLiteral("U+4E16")),
             qPrintable(Controls(*f).Memo2->toPlainText()));
  }

  void anEightBitTargetThatHoldsTheTextTakesIt() {
    FormUnderTest f;
    // No 8-bit set holds 世: the clipboard rule could keep it only as "?".
    const QString pasted = QString::fromUtf8("Привет 世");
    QGuiApplication::clipboard()->setText(pasted);
    f->Paste();
    QVERIFY(f->UnicodeText());
    // The user edits the odd character away and converts towards Windows.
    Controls(*f).Memo1->setPlainText(QString::fromUtf8("Привет, мир."));
    Controls(*f).ComboBox2->setCurrentText("Windows");
    f->Start();
    QVERIFY(!f->UnicodeText());
    QCOMPARE(f->state.working_text, TextLines{W("Привет, мир.")});
    QCOMPARE(PaneText(*f), QString::fromUtf8("Привет, мир."));
    // Back brings the UTF-8 text back as it was.
    QVERIFY(Controls(*f).SpeedButton8->isEnabled());
    // Undoes the form along with the text: the letters are the same before and after, so
    // UnicodeText() is what shows the step back.
    f->Back();
    QVERIFY(f->UnicodeText());
    QCOMPARE(PaneText(*f), QString::fromUtf8("Привет, мир."));
  }

  void ctrlVIntoThePaneKeepsEveryCharacterToo() {
    FormUnderTest f;
    ShowText(f->Elements(), {W("Начало: ")});
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // The paste goes in at the cursor, and the expected text has it after "Начало: ". The 8-bit
    // text already there must survive the change to UTF-8.
    Controls(*f).Memo1->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("世界"));
    Controls(*f).Memo1->paste();
    QVERIFY(f->UnicodeText());
    QCOMPARE(PaneText(*f), QString::fromUtf8("Начало: 世界"));
    QCOMPARE(Controls(*f).ComboBox2->currentText(), QStringLiteral("UTF-8"));
    QCOMPARE(SaveAs(f, "typed.txt"), std::string("Начало: 世界\r\n"));
    // A later paste into the UTF-8 pane goes in as it is.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(" — ещё"));
    Controls(*f).Memo1->paste();
    QCOMPARE(PaneText(*f), QString::fromUtf8("Начало: 世界 — ещё"));
  }

  void anOrdinaryPasteStaysEightBit() {
    FormUnderTest f;
    // The dash, the quotation marks and "№" are not letters, yet Windows-1251 has them all. What
    // matters is whether the code page holds a character, so this paste must stay 8-bit.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Привет — «мир» №5"));
    f->Paste();
    QVERIFY(!f->UnicodeText());
    QCOMPARE(f->state.working_text, TextLines{W("Привет — «мир» №5")});
  }
};

QTEST_MAIN(UnicodeWindowTest)
#include "unicode_window_test.moc"
