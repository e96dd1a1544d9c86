// Files from the desktop: the command line's files and DEBUG, a file handed over to the
// running instance, and the window opening it as a drop does, after the showing's own work
// and after a run under way.

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

#include "app/single_instance.h"
#include "app/start_arguments.h"
#include "app_test_support.h"
#include "engine/window_text.h"

using namespace lumar;
using lumar::test::FormUnderTest;
using lumar::test::Koi8;
using lumar::test::W;
using lumar::test::WriteBytes;

// Lets QTest::addColumn and QFETCH carry an argument list as one column; the macro belongs outside
// any namespace.
Q_DECLARE_METATYPE(std::vector<const char*>)

class DesktopOpenTest : public QObject {
  Q_OBJECT

 private:
  // One folder serves the whole class, so the tests keep apart by using different file and socket
  // names.
  QTemporaryDir dir_;
  QString Path(const QString& name) const { return dir_.filePath(name); }

 private slots:
  // Qt Test runs this before every test function and every data row, so a clipboard text set by
  // one test cannot reach the next.
  void init() { QGuiApplication::clipboard()->clear(); }

  void argumentsName_data() {
    QTest::addColumn<std::vector<const char*>>("argv");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<QString>("file");
    // Expected absolute paths are built from the directory the test is run in, so it may be
    // started anywhere.
    const QString here = QDir::currentPath() + QLatin1Char('/');
    QTest::newRow("nothing") << std::vector<const char*>{"lumar"} << false << QString();
    QTest::newRow("DEBUG alone") << std::vector<const char*>{"lumar", "DEBUG"} << true << QString();
    QTest::newRow("debug in any case, then files, the last counts")
        << std::vector<const char*>{"lumar", "dEbUg", "a.txt", "/tmp/b c.txt"} << true
        << QStringLiteral("/tmp/b c.txt");
    QTest::newRow("a relative file becomes absolute")
        << std::vector<const char*>{"lumar", "письмо.txt"} << false << here + "письмо.txt";
    // DEBUG is a switch only as the first argument. Here it comes second, so it counts as a file,
    // and as the last one it wins over a.txt.
    QTest::newRow("DEBUG later is a file's name")
        << std::vector<const char*>{"lumar", "a.txt", "DEBUG"} << false << here + "DEBUG";
    // The empty argument is last but is passed over, so the file before it stands.
    QTest::newRow("an empty argument names nothing")
        << std::vector<const char*>{"lumar", "/tmp/a.txt", ""} << false
        << QStringLiteral("/tmp/a.txt");
  }

  void argumentsName() {
    QFETCH(std::vector<const char*>, argv);
    QFETCH(bool, skip);
    QFETCH(QString, file);
    // The vector has no closing null pointer as a real argv has, so the reading must go by the
    // count.
    const StartArguments arguments = ReadStartArguments(static_cast<int>(argv.size()), argv.data());
    QCOMPARE(arguments.skip_instance_check, skip);
    QCOMPARE(arguments.file, file);
  }

  void aLaterStartHandsItsFileOver_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << QStringLiteral("/home/u/letter.txt");
    QTest::newRow("blanks, Cyrillic, a percent sign")
        << QStringLiteral("/home/u/мои письма/100% готово.txt");
    // Shows that a line break inside a name neither ends the message nor cuts the name.
    QTest::newRow("a line break in the name") << QStringLiteral("/tmp/two\nlines.txt");
  }

  // Both instances live in this process and use one socket path. The first claims it; the second's
  // Claim returns false and passes the file on.
  void aLaterStartHandsItsFileOver() {
    QFETCH(QString, file);
    SingleInstance first(Path("socket"));
    QVERIFY(first.Claim());
    QSignalSpy opened(&first, &SingleInstance::openRequested);
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    SingleInstance second(Path("socket"));
    QVERIFY(!second.Claim(file));
    // Waiting turns the event loop so that the first instance can read the message. The open count
    // is then compared without a wait, so openRequested must come no later than showRequested.
    QTRY_COMPARE(shown.count(), 1);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), file);
  }

  void aStartWithoutAFileOpensNothing() {
    SingleInstance first(Path("plain"));
    QVERIFY(first.Claim());
    QSignalSpy opened(&first, &SingleInstance::openRequested);
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    QVERIFY(SingleInstance::SendShowRequest(Path("plain")));
    // wait() counts only a signal that arrives after it is called. Once the show request is in, an
    // open request would have been in too, so zero can be checked at once.
    QVERIFY(shown.wait());
    QCOMPARE(opened.count(), 0);
  }

  // Sets up both claims on the first showing: a clipboard text with ConvertOnStart on, and a file.
  // ConvertFileOpen stays off, so the file's KOI-8 bytes are expected as they are, and the closing
  // line break adds no empty line.
  void theFileWinsOverTheClipboardOnShowing() {
    FormUnderTest f;
    f->state.cfg.ConvertOnStart = true;
    f->window_requested = false;
    QGuiApplication::clipboard()->setText(QStringLiteral("из буфера"));
    const QString file = Path("koi8.txt");
    const std::string koi8 = Koi8("Съешь же ещё этих мягких французских булок.");
    QVERIFY(WriteBytes(file, koi8 + "\r\n"));
    f->OpenFromDesktop(file);
    QVERIFY(f->window_requested);
    QTRY_COMPARE(f->state.working_text, TextLines{koi8});
    QCOMPARE(f->Elements().TextPaneLines(), TextLines{koi8});
    QVERIFY(f.errors.isEmpty());
  }

  void theFileWinsOverTheReadmeOnTheFirstShowing() {
    FormUnderTest f;
    f->first_run = true;
    const QString file = Path("first.txt");
    QVERIFY(WriteBytes(file, W("первый")));
    f->OpenFromDesktop(file);
    QTRY_COMPARE(f->state.working_text, TextLines{W("первый")});
    // Opening the file also uses up the first run.
    QVERIFY(!f->first_run);
  }

  void aFileForAShownWindowLoadsAtOnceAndConvertsWhenAsked() {
    FormUnderTest f;
    f->show();
    // The window must really be on screen before the file comes, or the test would take the path
    // of a first showing.
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f->state.cfg.ConvertFileOpen = true;
    const QString file = Path("shown.txt");
    QVERIFY(WriteBytes(file, Koi8("Широкая электрификация южных губерний даст мощный толчок.")));
    f->OpenFromDesktop(file);
    QTRY_COMPARE(f->state.working_text,
                 TextLines{W("Широкая электрификация южных губерний даст мощный толчок.")});
  }

  void aFileDuringARunWaitsForItsEnd() {
    FormUnderTest f;
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    ShowText(f->Elements(), {W("текст прогона")});
    const QString file = Path("later.txt");
    QVERIFY(WriteBytes(file, W("потом")));
    // The flag is set by hand in place of a real run, so the test decides when the run ends.
    f->state.busy = true;
    f->OpenFromDesktop(file);
    QCOMPARE(f->Elements().TextPaneLines(), TextLines{W("текст прогона")});
    f->state.busy = false;
    f->Start();
    // Compared without waiting: the file put off has to be loaded by the time Start returns.
    QCOMPARE(f->state.working_text, TextLines{W("потом")});
  }

  void aMissingFileSaysSoAndKeepsTheText() {
    FormUnderTest f;
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    ShowText(f->Elements(), {W("прежний")});
    f->OpenFromDesktop(Path("missing.txt"));
    QTRY_COMPARE(f.errors.size(), 1);
    // Only the beginning is compared, as the temporary folder's path changes from run to run.
    QVERIFY(f.errors.at(0).startsWith(QStringLiteral("Cannot open file ")));
    QCOMPARE(f->Elements().TextPaneLines(), TextLines{W("прежний")});
  }
};

// The class with Q_OBJECT stands in a .cpp file, so its .moc must be included after it or the test
// does not link.
QTEST_MAIN(DesktopOpenTest)
#include "desktop_open_test.moc"
