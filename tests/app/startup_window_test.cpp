// The main window with the settings wired in: the show request brings it up, a load gives
// it the stored language and fonts, a language change renews the texts and the report, the
// settings command saves through the store, and the ways out save the last folders.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/single_instance.h"
#include "app/text_pane.h"
#include "app_test_support.h"
#include "engine/window_text.h"
#include "settings/registry_file_store.h"

using namespace lumar;
using lumar::test::Controls;
using lumar::test::FormUnderTest;
using lumar::test::Koi8;
using lumar::test::ReadBytes;
using lumar::test::W;

// Checks the main window from start to exit by calling its handlers and reading its state and
// controls. Each test builds its own FormUnderTest. Tests that load or save first swap in a store
// inside the temporary folder, and two of them then search the bytes of the settings file for
// exact entries. Texts, report and status are compared after SetLanguage or LoadSettings, because
// the controls follow the configuration only through such a call.
class StartupWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString SettingsFile() const { return dir_->path() + "/LUMAR/settings.reg"; }

  // Call this before anything that loads or saves. The store's folder has to stay the one
  // SettingsFile() looks in, or the tests would read a file nobody wrote.
  void UseTemporaryStore(TForm1& form) {
    form.store = std::make_unique<RegistryFileStore>(dir_->path().toStdString() + "/LUMAR");
  }

 private slots:
  // QtTest runs this before each test function. Replacing the pointer deletes the previous folder
  // with its settings file, so a first load finds nothing stored.
  void init() { dir_ = std::make_unique<QTemporaryDir>(); }

  void showRequestBringsTheWindowUp() {
    FormUnderTest f;
    f->window_requested = false;  // started into the tray
    f->hide();
    SingleInstance instance(dir_->path() + "/socket");
    // The claim has to succeed before the request is sent, as the request goes to the same socket
    // path and needs a listener there.
    QVERIFY(instance.Claim());
    connect(&instance, &SingleInstance::showRequested, f.form.get(), &TForm1::RxTrayIcon1Click);
    QVERIFY(SingleInstance::SendShowRequest(dir_->path() + "/socket"));
    // The request arrives through the event loop, so the check retries while events are processed;
    // a plain QVERIFY could run too early.
    QTRY_VERIFY(f->isVisible());
    QVERIFY(f->window_requested);
    QVERIFY(!f->isMinimized());
  }

  void firstLoadGivesTheDesignFontAndTheLanguage() {
    FormUnderTest f;
    UseTemporaryStore(*f);
    f->state.cfg = TCfg{};
    f->LoadSettings();
    QVERIFY(f->first_run);
    QCOMPARE(Controls(*f).Memo1->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(f->font().pointSize(), 10);
    QCOMPARE(f->SettingsDialog().font().pointSize(), 10);
    // The language follows the stored value at the next load.
    SaveSettings(*f->store, [&] {
      // Only a copy gets the new language. The form's own English can therefore change only
      // through the LoadSettings below.
      TCfg cfg = f->state.cfg;
      cfg.English = false;
      return cfg;
    }());
    f->state.cfg.UserLanguage = 0x19;
    f->LoadSettings();
    QVERIFY(!f->first_run);
    QCOMPARE(Controls(*f).Label1->text(), QStringLiteral(" Из"));
    QCOMPARE(f->SettingsDialog().Check5->text(), QStringLiteral("Иконка в трее"));
    QCOMPARE(f->overwrite_question, W("Переписать файл ?"));
  }

  void languageChangeRewritesTheReportAndStatus() {
    FormUnderTest f;
    f->state.cfg.English = true;
    f->state.cfg.UserLanguage = 0x19;
    ShowText(f->Elements(), {Koi8("Съешь же ещё этих мягких французских булок, да выпей чаю.")});
    Controls(*f).ComboBox1->setCurrentIndex(0);
    f->Start();
    QCOMPARE(f->Elements().Status(), std::string("Completed."));
    // Kept to compare with the report after switching there and back: the lines must differ in
    // Russian and be identical again in English, without a second Start.
    const TextLines english = f->Elements().ReportLines();
    f->state.cfg.English = false;
    f->SetLanguage();
    QCOMPARE(f->Elements().Status(), W("Выполнено."));
    QVERIFY(f->Elements().ReportLines() != english);
    QCOMPARE(Controls(*f).SpeedButton6->toolTip(), QStringLiteral("Настройка"));
    QCOMPARE(Controls(*f).Settings1->text(), QStringLiteral("Настроика"));
    QCOMPARE(Controls(*f).Button3->text(), QStringLiteral("Перекодировать"));
    f->state.cfg.English = true;
    f->SetLanguage();
    QCOMPARE(f->Elements().ReportLines(), english);
  }

  void settingsCommandSavesThroughTheStore() {
    FormUnderTest f;
    UseTemporaryStore(*f);
    // With this value and English off, the label turns Russian but the hint stays "Settings"; the
    // test above uses 0x19 and gets a Russian hint on the same button.
    f->state.cfg.UserLanguage = 0x09;
    // Queued before the click, because the dialog is worked from inside that click: the checks
    // after it do not wait, so the dialog has to be finished when click() returns.
    QTimer::singleShot(0, f.form.get(), [&] {
      QTRY_VERIFY(f->SettingsDialog().isVisible());
      f->SettingsDialog().RadioButton2->setChecked(true);
      f->SettingsDialog().CheckBox8->setChecked(true);
      f->SettingsDialog().Button1->click();
    });
    Controls(*f).SpeedButton6->click();
    QVERIFY(!f->state.cfg.English);
    QVERIFY(f->state.cfg.ThoroughDetection);
    QCOMPARE(Controls(*f).Label2->text(), QStringLiteral(" В"));
    QCOMPARE(Controls(*f).SpeedButton6->toolTip(),
             QStringLiteral("Settings"));  // not a Russian system
    const std::string stored = ReadBytes(SettingsFile());
    QVERIFY(stored.find("\"English\"=dword:00000000") != std::string::npos);
    QVERIFY(stored.find("\"Thorough detection\"=dword:00000001") != std::string::npos);
  }

  void waysOutSaveTheLastFolders() {
    FormUnderTest f;
    UseTemporaryStore(*f);
    f->last_open_path = QStringLiteral("/srv/letters/письмо.txt");
    // An empty path must leave its entry out of the file altogether, while a file path is stored
    // as its folder: "/srv/letters/письмо.txt" gives "/srv/letters".
    f->last_save_path = QString();
    f->Exit1Click();
    std::string stored = ReadBytes(SettingsFile());
    QVERIFY2(stored.find("\"LastOpenPath\"=\"/srv/letters\"") != std::string::npos, stored.c_str());
    QVERIFY(stored.find("LastSavePath") == std::string::npos);
    f->last_save_path = QStringLiteral("/home/u/out.txt");
    f->show();
    QVERIFY(f->close());  // no tray icon: the close is allowed
    stored = ReadBytes(SettingsFile());
    QVERIFY(stored.find("\"LastSavePath\"=\"/home/u\"") != std::string::npos);
  }

  void appliedTextFontStaysOnThePane() {
    FormUnderTest f;
    QFont mono(QStringLiteral("Monospace"), 15);
    f->SettingsDialog().TextFont = mono;
    f->SettingsDialog().ApplyFonts();
    // Text is shown only after the font was applied, since filling the pane must not reset its
    // font.
    ShowText(f->Elements(), {W("Проверка шрифта")});
    QCOMPARE(Controls(*f).Memo1->font().pointSize(), 15);
    QCOMPARE(f->state.cfg.FontSize, 15);
  }
};

QTEST_MAIN(StartupWindowTest)
#include "startup_window_test.moc"
