// Files, the clipboard and drops: what comes in replaces the working text byte for byte,
// what goes out is what the pane shows.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QTextEdit>
#include <QtTest>

#include "app/text_pane.h"
#include "app_test_support.h"
#include "engine/window_text.h"

using namespace lumar;
using lumar::test::Controls;
using lumar::test::FormUnderTest;
using lumar::test::Koi8;
using lumar::test::ReadBytes;
using lumar::test::W;
using lumar::test::WriteBytes;

namespace {

// Runs open, save, drop, copy, paste and fast start on a real form and compares bytes.
// FormUnderTest stands in for the dialogs: a test sets the chosen path or the answer beforehand
// and reads the recorded questions and errors afterwards. Incoming text is checked in
// state.working_text and often in the pane too, as Windows-1251 lines; outgoing text is checked in
// the saved file or on the clipboard. The clipboard belongs to the whole process, so it is cleared
// before each test.
void SetClipboard(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

}  // namespace

class TransferTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void OpenSplitsAtLoneCarriageReturns();
  void OpenStopsAtTheFirstNul();
  void OpenRemembersTheFolder();
  void OpenWithConvertFileOpenConverts();
  void OpenOfAMissingFileShowsTheErrorAndKeepsTheText();
  void SaveOverAnExistingFileAnsweredNoLeavesItUntouched();
  void SaveWritesWhatThePaneShowsWithCrLf();
  void SaveKeepsThePermissionsOfTheFileItReplaces();
  void SaveIntoAMissingFolderShowsTheError();
  void DropLoadsTheLastOfThreeFiles();
  void DropEventReachesTheWindow();
  void DropDuringARunIsIgnored();
  void PasteOfAnEmptyClipboardEmptiesThePane();
  void PasteTurnsMojibakeBackIntoItsBytes_data();
  void PasteTurnsMojibakeBackIntoItsBytes();
  void CopyWithoutSelectionSelectsAll();
  void CopyThenPasteKeepsEveryByte();
  void KeyboardPasteIntoThePaneFollowsTheClipboardRule();
  void FastStartWithAnEmptyClipboardDoesNothing();
  void FastStartPastesAndConverts();

 private:
  // One folder serves all the tests of the class, so files stay there from test to test. A new
  // test needs file names of its own, and "missing.txt" and "no" must never be created.
  QTemporaryDir dir_;
  QString Path(const QString& name) const { return dir_.filePath(name); }
};

// Without this, text left by an earlier test would reach the tests that expect an empty clipboard.
void TransferTest::init() {
  QGuiApplication::clipboard()->clear();
}

// A lone CR ends a line: two in a row give one empty line, and the CR at the end adds no fifth
// line.
void TransferTest::OpenSplitsAtLoneCarriageReturns() {
  FormUnderTest f;
  f.open_choice = Path("cr.txt");
  QVERIFY(WriteBytes(f.open_choice, W("Первая\rвторая\r\rчетвёртая\r")));
  // Set to something other than Auto, so that the last check can tell an untouched choice from a
  // reset one.
  Controls(*f).ComboBox1->setCurrentText("Dos");
  f->OpenFile();
  const TextLines expected = {W("Первая"), W("вторая"), "", W("четвёртая")};
  QCOMPARE(f->state.working_text, expected);
  QCOMPARE(f->Elements().TextPaneLines(), expected);
  // Without ConvertFileOpen the choices stay.
  QCOMPARE(Controls(*f).ComboBox1->currentText(), QString("Dos"));
}

void TransferTest::OpenStopsAtTheFirstNul() {
  FormUnderTest f;
  f.open_choice = Path("nul.txt");
  // The NUL is added as a string of its own, because a literal passed as a C string would end
  // there. The line cut short by it, "ещё", is still kept.
  QVERIFY(WriteBytes(f.open_choice, W("до нуля\r\nещё") + std::string(1, '\0') + W("после")));
  f->OpenFile();
  QCOMPARE(f->state.working_text, (TextLines{W("до нуля"), W("ещё")}));
}

void TransferTest::OpenRemembersTheFolder() {
  FormUnderTest f;
  QVERIFY(QDir(dir_.path()).mkpath("sub"));
  f.open_choice = Path("sub/a.txt");
  QVERIFY(WriteBytes(f.open_choice, "a"));
  f->OpenFile();
  // The remembered path names the file itself, while the dialog's folder is only its directory.
  QCOMPARE(f->last_open_path, QFileInfo(f.open_choice).absoluteFilePath());
  QCOMPARE(f->OpenDialog1Folder, QFileInfo(f.open_choice).absolutePath());
  // Cancel changes nothing.
  f.open_choice.clear();
  f->OpenFile();
  QCOMPARE(f->state.working_text, TextLines{"a"});
}

// The counterpart of the lone CR test: with ConvertFileOpen set, opening puts the source back to
// Auto and converts at once. Left on Dos, the KOI8-R bytes would be read by the wrong table. The
// final CR LF gives no empty third line.
void TransferTest::OpenWithConvertFileOpenConverts() {
  FormUnderTest f;
  f->state.cfg.ConvertFileOpen = true;
  f.open_choice = Path("koi8.txt");
  QVERIFY(WriteBytes(f.open_choice, Koi8("Съешь же ещё этих мягких французских булок, да "
                                         "выпей чаю.\r\nВ чащах юга жил бы цитрус?\r\n")));
  Controls(*f).ComboBox1->setCurrentText("Dos");
  f->OpenFile();
  QCOMPARE(Controls(*f).ComboBox1->currentText(), QString("Auto"));
  QCOMPARE(f->state.working_text,
           (TextLines{W("Съешь же ещё этих мягких французских булок, да выпей чаю."),
                      W("В чащах юга жил бы цитрус?")}));
}

void TransferTest::OpenOfAMissingFileShowsTheErrorAndKeepsTheText() {
  FormUnderTest f;
  ShowText(f->Elements(), {W("прежний текст")});
  // The pane and the working text are filled separately here, and both are checked, since a failed
  // open must clear neither.
  f->state.working_text = {W("прежний текст")};
  f.open_choice = Path("missing.txt");
  f->OpenFile();
  QCOMPARE(f.errors,
           QStringList{"Cannot open file " + QDir::toNativeSeparators(f.open_choice) + "."});
  QCOMPARE(f->state.working_text, TextLines{W("прежний текст")});
  QCOMPARE(f->Elements().TextPaneLines(), TextLines{W("прежний текст")});
}

void TransferTest::SaveOverAnExistingFileAnsweredNoLeavesItUntouched() {
  FormUnderTest f;
  f.save_choice = Path("keep.txt");
  QVERIFY(WriteBytes(f.save_choice, "old contents"));
  ShowText(f->Elements(), {W("новый текст")});
  f.answer = false;
  f->SaveFile();
  QCOMPARE(f.questions, std::vector<std::string>{"Rewrite file ?"});
  QCOMPARE(ReadBytes(f.save_choice), std::string("old contents"));
  // A refused rewrite leaves no trace: the path is not remembered and no error is shown. A failed
  // write differs, see SaveIntoAMissingFolderShowsTheError.
  QVERIFY(f->last_save_path.isEmpty());
  QVERIFY(f.errors.isEmpty());
}

void TransferTest::SaveWritesWhatThePaneShowsWithCrLf() {
  FormUnderTest f;
  f.save_choice = Path("new.txt");
  ShowText(f->Elements(), {W("Первая строка"), W("вторая")});
  // Typed after the text came in: it is saved too.
  QTextCursor cursor = Controls(*f).Memo1->textCursor();
  // The cursor is a copy, but inserting through it edits the pane's document, so it need not be
  // set back.
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(ToQString(W(" и ещё")));
  f->SaveFile();
  QVERIFY(f.questions.empty());  // a new file needs no question
  QCOMPARE(ReadBytes(f.save_choice), W("Первая строка\r\nвторая и ещё\r\n"));
  QCOMPARE(f->last_save_path, QFileInfo(f.save_choice).absoluteFilePath());
  // An empty pane gives an empty file.
  ShowText(f->Elements(), {});
  // The file exists by now, so this save overwrites it; the check that no question was asked has
  // to come before. No lines means no CR LF either, hence zero bytes.
  f->SaveFile();
  QCOMPARE(ReadBytes(f.save_choice), std::string());
}

void TransferTest::SaveKeepsThePermissionsOfTheFileItReplaces() {
  FormUnderTest f;
  f.save_choice = Path("perm.txt");
  QVERIFY(WriteBytes(f.save_choice, "old"));
  // Owner may read and write, group may read: a mode a newly created file would hardly get by
  // itself, so losing it would show.
  const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  QVERIFY(QFile::setPermissions(f.save_choice, permissions));
  ShowText(f->Elements(), {"new"});
  f->SaveFile();
  QCOMPARE(ReadBytes(f.save_choice), std::string("new\r\n"));
  // Qt also reports what the current user may do as ReadUser and WriteUser. Those bits were not in
  // the value that was set, so they are masked out on both sides.
  QCOMPARE(QFile::permissions(f.save_choice) & ~(QFile::ReadUser | QFile::WriteUser),
           permissions & ~(QFile::ReadUser | QFile::WriteUser));
  // Nothing is left behind beside it.
  QCOMPARE(QDir(dir_.path()).entryList({"perm.txt*"}, QDir::Files | QDir::Hidden),
           QStringList{"perm.txt"});
}

void TransferTest::SaveIntoAMissingFolderShowsTheError() {
  FormUnderTest f;
  f.save_choice = Path("no/such/folder/x.txt");
  ShowText(f->Elements(), {"text"});
  f->SaveFile();
  QCOMPARE(f.errors.size(), 1);
  QVERIFY(f.errors[0].startsWith("Cannot create file "));
  QVERIFY(f.errors[0].endsWith("x.txt."));
  // The chosen path is remembered although the write failed.
  QCOMPARE(f->last_save_path, QFileInfo(f.save_choice).absoluteFilePath());
}

void TransferTest::DropLoadsTheLastOfThreeFiles() {
  FormUnderTest f;
  QList<QUrl> urls;
  for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
    QVERIFY(WriteBytes(Path(name), W("файл ") + name));
    urls << QUrl::fromLocalFile(Path(name));
  }
  // Each file replaces the text of the one before, so only "three.txt", the last in the list,
  // remains. The empty drop further down must leave that text alone.
  f->WMDropFiles(urls);
  QCOMPARE(f->state.working_text, TextLines{W("файл three.txt")});
  QVERIFY(f->last_open_path.isEmpty());  // a drop is not an Open
  f->WMDropFiles({});
  QCOMPARE(f->state.working_text, TextLines{W("файл three.txt")});
}

void TransferTest::DropEventReachesTheWindow() {
  FormUnderTest f;
  QVERIFY(f->acceptDrops());
  QVERIFY(WriteBytes(Path("dropped.txt"), W("брошенный")));
  // The drag events keep only a pointer to this object, so it has to live until both have been
  // sent.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(Path("dropped.txt"))});
  // The pane leaves dropped files to the window.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(f.form.get(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(f.form.get(), &drop);
  QCOMPARE(f->state.working_text, TextLines{W("брошенный")});
}

void TransferTest::DropDuringARunIsIgnored() {
  FormUnderTest f;
  QVERIFY(WriteBytes(Path("late.txt"), "late"));
  f->state.working_text = {"running"};
  // Set by hand in place of a real run, which would own working_text; a drop accepted now would
  // replace the text under it.
  f->state.busy = true;
  f->WMDropFiles({QUrl::fromLocalFile(Path("late.txt"))});
  QCOMPARE(f->state.working_text, TextLines{"running"});
  f->state.busy = false;
}

void TransferTest::PasteOfAnEmptyClipboardEmptiesThePane() {
  FormUnderTest f;
  ShowText(f->Elements(), {W("что-то было")});
  f->state.working_text = {W("что-то было")};
  // An empty clipboard is a valid paste and empties both pane and working text. FastStart treats
  // the same clipboard as nothing to do.
  f->Paste();
  QCOMPARE(f->state.working_text, TextLines{});
  QCOMPARE(f->Elements().TextPaneLines(), TextLines{});
}

// Each row gives the clipboard text and the bytes expected in the working text. In the first, "П"
// is byte CF in Windows-1251, and Windows-1252 shows CF as "Ï", so the paste must get CF back. In
// the second, the recovered bytes stay UTF-8 (D0 95 is "Е"): undoing the wrong reading is the
// paste's work, converting is not. The last row makes sure that proper Russian is not taken for
// mojibake.
void TransferTest::PasteTurnsMojibakeBackIntoItsBytes_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("Windows-1251 read as Windows-1252")
      << QString::fromUtf8("Ïðèâåò, ìèð") << QByteArray::fromStdString(W("Привет, мир"));
  QTest::newRow("UTF-8 read as KOI8-R")
      << QString::fromUtf8("п∙я│п╩п╦") << QByteArray("\xD0\x95\xD1\x81\xD0\xBB\xD0\xB8");
  QTest::newRow("Windows-1251 read as CP866")
      << QString::fromUtf8("╧ЁштхЄ") << QByteArray::fromStdString(W("Привет"));
  QTest::newRow("plain Russian") << QString::fromUtf8("Добрый день")
                                 << QByteArray::fromStdString(W("Добрый день"));
}

void TransferTest::PasteTurnsMojibakeBackIntoItsBytes() {
  QFETCH(QString, clipboard);
  QFETCH(QByteArray, bytes);
  FormUnderTest f;
  SetClipboard(clipboard);
  f->Paste();
  QCOMPARE(f->state.working_text, TextLines{bytes.toStdString()});
}

void TransferTest::CopyWithoutSelectionSelectsAll() {
  FormUnderTest f;
  ShowText(f->Elements(), {W("Первая"), W("вторая")});
  QVERIFY(!Controls(*f).Memo1->textCursor().hasSelection());
  f->Copy();
  QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("Первая\nвторая"));
  // Only the lengths are compared, because selectedText() separates lines with U+2029 where
  // toPlainText() has a line feed.
  QCOMPARE(Controls(*f).Memo1->textCursor().selectedText().size(),
           Controls(*f).Memo1->toPlainText().size());
  // With a selection only the selection goes.
  QTextCursor cursor = Controls(*f).Memo1->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(3, QTextCursor::KeepAnchor);
  // textCursor() returns a copy, so the selection of positions 0 to 3 counts only once it is set
  // back.
  Controls(*f).Memo1->setTextCursor(cursor);
  f->Copy();
  QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("Пер"));
}

void TransferTest::CopyThenPasteKeepsEveryByte() {
  FormUnderTest f;
  std::string all;
  // Every byte value from 1 to 255 except CR and LF, which would split the line: 253 bytes in all.
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n') all.push_back(static_cast<char>(b));
  }
  // Byte A0 is the no-break space, which Qt's toPlainText() returns as an ordinary space. A copy
  // built on that call alone would lose it.
  const TextLines lines = {all, W("ещё\xA0раз")};
  ShowText(f->Elements(), lines);
  f->Copy();
  ShowText(f->Elements(), {});
  f->Paste();
  QCOMPARE(f->state.working_text, lines);
}

void TransferTest::KeyboardPasteIntoThePaneFollowsTheClipboardRule() {
  FormUnderTest f;
  SetClipboard(QString::fromUtf8("Ïðèâåò"));
  // Calls the pane's own paste, not the form's Paste, so the mojibake rule has to hold inside the
  // pane as well.
  Controls(*f).Memo1->paste();
  QCOMPARE(f->Elements().TextPaneLines(), TextLines{W("Привет")});
}

void TransferTest::FastStartWithAnEmptyClipboardDoesNothing() {
  FormUnderTest f;
  ShowText(f->Elements(), {W("остаётся")});
  f->FastStart();
  QCOMPARE(f->Elements().TextPaneLines(), TextLines{W("остаётся")});
  // The empty status shows that no conversion was started.
  QCOMPARE(f->Elements().Status(), std::string());
}

void TransferTest::FastStartPastesAndConverts() {
  FormUnderTest f;
  const std::string koi8 = Koi8("Съешь же ещё этих мягких французских булок, да выпей чаю.");
  // ToQString shows the KOI8-R bytes as Windows-1251 characters, which is how a program with the
  // wrong code page would have copied them. FastStart must recover the bytes, put the source back
  // to Auto and convert.
  SetClipboard(ToQString(koi8));
  Controls(*f).ComboBox1->setCurrentText("Dos");
  f->FastStart();
  QCOMPARE(Controls(*f).ComboBox1->currentText(), QString("Auto"));
  QCOMPARE(f->Elements().TextPaneLines(),
           TextLines{W("Съешь же ещё этих мягких французских булок, да выпей чаю.")});
  QCOMPARE(f->Elements().Status(), std::string("Completed."));
}

QTEST_MAIN(TransferTest)
#include "transfer_test.moc"
