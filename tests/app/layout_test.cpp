// Every window and dialog in both languages at the default interface font and at 12 and
// 14 points: each text shows whole (measured with its font against its geometry), nothing
// runs out of its frame or over a neighbour, and the report pane needs no horizontal bar.
// A screenshot of each goes into the test output folder for people to look at.

#include <QDir>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

#include "app_test_support.h"
#include "engine/detection_report.h"
#include "engine/window_text.h"
#include "text_fit.h"
#include "ui/about.h"
#include "ui/quest.h"

using namespace lumar;
using lumar::test::Controls;
using lumar::test::FormUnderTest;
using lumar::test::Koi8;
using lumar::test::Misfits;

namespace {

QString ShotFolder() {
  const QString folder = QStringLiteral(LUMAR_TEST_OUTPUT "/screenshots");
  QDir().mkpath(folder);
  return folder;
}

void Shoot(QWidget& window, const QString& name) {
  QVERIFY(window.grab().save(ShotFolder() + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// A main window in the language and interface font of the row, its panes filled as after a
// detection, its status line with the longest text it shows.
struct Styled : FormUnderTest {
  Styled(bool english, int points) {
    TForm1& f = *form;
    f.state.cfg.English = english;
    f.state.cfg.UserLanguage = kRussianLanguage;  // every text in the chosen language
    QFont face = f.font();
    if (points > 0) face.setPointSize(points);
    f.SetInterfaceFont(face);
    f.SettingsDialog().InterfaceFont = face;
    f.SettingsDialog().setFont(face);
    f.SetLanguage();
    f.resize(f.sizeHint());
    f.show();
  }
};

QString RowName(bool english, int points) {
  return QStringLiteral("%1-%2")
      .arg(english ? "en" : "ru")
      .arg(points > 0 ? QString::number(points) : QStringLiteral("default"));
}

void AddRows() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<int>("points");  // 0: the default interface font
  for (const bool english : {true, false}) {
    for (const int points : {0, 12, 14}) {
      QTest::newRow(qPrintable(RowName(english, points))) << english << points;
    }
  }
}

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void mainWindow_data() { AddRows(); }
  void mainWindow() {
    QFETCH(bool, english);
    QFETCH(int, points);
    Styled f(english, points);
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    ShowText(f->Elements(), {Koi8("Съешь же ещё этих мягких французских булок, да выпей чаю.")});
    Controls(*f).ComboBox1->setCurrentText("Auto");
    Controls(*f).ComboBox2->setCurrentText("Windows");
    f->Start();
    QVERIFY(f->state.detected);
    QPlainTextEdit* report = Controls(*f).Memo2;
    QCOMPARE(report->horizontalScrollBar()->maximum(), 0);
    QVERIFY(!report->horizontalScrollBar()->isVisible());
    f->Elements().SetStatus(CheckingDepthText(8, english));
    Shoot(*f, QStringLiteral("main-window-") + RowName(english, points));
    const QStringList faults = Misfits(f.form.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
  }

  void settingsDialog_data() { AddRows(); }
  void settingsDialog() {
    QFETCH(bool, english);
    QFETCH(int, points);
    Styled f(english, points);
    TForm2& dialog = f->SettingsDialog();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Shoot(dialog, QStringLiteral("settings-") + RowName(english, points));
    const QStringList faults = Misfits(&dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
  }

  void aboutBox_data() { AddRows(); }
  void aboutBox() {
    QFETCH(bool, english);
    QFETCH(int, points);
    Styled f(english, points);
    TForm4 box(f->Host());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    Shoot(box, QStringLiteral("about-") + RowName(english, points));
    const QStringList faults = Misfits(&box);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
  }

  void confirmation_data() { AddRows(); }
  void confirmation() {
    QFETCH(bool, english);
    QFETCH(int, points);
    Styled f(english, points);
    TForm5 dialog(f->Host());
    dialog.Label1->setText(ToQString(f->overwrite_question));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Shoot(dialog, QStringLiteral("confirm-") + RowName(english, points));
    const QStringList faults = Misfits(&dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
  }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
