// A detection that fails says so in the status line and in the report, and leaves the text
// as it was; a language change translates the verdict; a file loaded afterwards clears the
// report of the text before it.

#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "app_test_support.h"
#include "engine/window_text.h"

using namespace lumar;
using lumar::test::Controls;
using lumar::test::FormUnderTest;
using lumar::test::Koi8;
using lumar::test::W;
using lumar::test::WriteBytes;

namespace {

QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QStringList ReportOf(TForm1& form) {
  return Controls(form).Memo2->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

class FailedDetectionTest : public QObject {
  Q_OBJECT

 private slots:
  void statusAndReportSaySo_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("no_words");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("first_line");  // how the first report line begins
    QTest::newRow("no words, English") << true << true << "Russian text not found."
                                       << "Russian text not found.";
    QTest::newRow("no words, Russian")
        << false << true << Q("Русский текст не найден.") << Q("Русский текст не найден.");
    QTest::newRow("below the limit, English") << true << false << "Russian text not recognised."
                                              << "Russian text not recognised";
    QTest::newRow("below the limit, Russian")
        << false << false << Q("Русский текст не распознан.") << Q("Русский текст не распознан");
  }

  void statusAndReportSaySo() {
    QFETCH(bool, english);
    QFETCH(bool, no_words);
    QFETCH(QString, status);
    QFETCH(QString, first_line);
    FormUnderTest f;
    f->state.cfg.English = english;
    f->state.cfg.UserLanguage = kRussianLanguage;
    f->state.cfg.DetectionLimit = 101;
    f->SetLanguage();
    // A status left from before must not stand for this run.
    f->Elements().SetStatus("100%");
    const TextLines text = no_words ? TextLines{"plain ASCII, 42"} : TextLines{Koi8("дом")};
    ShowText(f->Elements(), text);
    Controls(*f).ComboBox1->setCurrentText("Auto");
    Controls(*f).ComboBox2->setCurrentText("Windows");
    f->Start();
    QCOMPARE(Controls(*f).Label3->text(), status);
    const QStringList report = ReportOf(*f);
    QVERIFY(!report.isEmpty());
    QVERIFY2(report.first().startsWith(first_line), qPrintable(report.first()));
    // Nothing was claimed: the text stays as it came, and there is nothing to undo.
    QCOMPARE(f->Elements().TextPaneLines(), text);
    QVERIFY(!Controls(*f).SpeedButton8->isEnabled());
  }

  void aLanguageChangeTranslatesTheVerdict() {
    FormUnderTest f;
    f->state.cfg.DetectionLimit = 101;
    ShowText(f->Elements(), {Koi8("дом")});
    Controls(*f).ComboBox1->setCurrentText("Auto");
    Controls(*f).ComboBox2->setCurrentText("Windows");
    f->Start();
    QCOMPARE(Controls(*f).Label3->text(), QStringLiteral("Russian text not recognised."));
    f->state.cfg.English = false;
    f->SetLanguage();
    QCOMPARE(Controls(*f).Label3->text(), Q("Русский текст не распознан."));
    QVERIFY(ReportOf(*f).first().startsWith(Q("Русский текст не распознан")));
    f->state.cfg.English = true;
    f->SetLanguage();
    QCOMPARE(Controls(*f).Label3->text(), QStringLiteral("Russian text not recognised."));
  }

  void loadingAFileClearsTheReport() {
    QTemporaryDir dir;
    FormUnderTest f;
    ShowText(f->Elements(), {Koi8("Съешь же ещё этих мягких французских булок, да выпей чаю.")});
    Controls(*f).ComboBox1->setCurrentText("Auto");
    Controls(*f).ComboBox2->setCurrentText("Windows");
    f->Start();
    QVERIFY(!ReportOf(*f).isEmpty());
    QVERIFY(f->state.report);
    f.open_choice = dir.filePath("next.txt");
    QVERIFY(WriteBytes(f.open_choice, W("другой текст")));
    f->OpenFile();
    QVERIFY(ReportOf(*f).isEmpty());
    QCOMPARE(Controls(*f).Label3->text(), QString());
    // No word list of the old text either.
    QVERIFY(!f->state.report);
    f->Memo2MouseDown(Qt::LeftButton);
    QVERIFY(f->Form3() == nullptr);
  }
};

QTEST_MAIN(FailedDetectionTest)
#include "failed_detection_test.moc"
