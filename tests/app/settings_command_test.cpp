// The Settings command: SetConfig fills the dialog from the stored settings, and on OK puts
// the new values into effect and saves them; on Cancel it drops them.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "app/settings_command.h"
#include "app/settings_io.h"
#include "app_test_support.h"
#include "ui/setcfg.h"

using namespace lumar;

namespace {

// The main window as the command sees it; its "store" is a record kept in memory.
class FakeHost : public SettingsCommandHost {
 public:
  explicit FakeHost(TCfg& cfg) : cfg_(cfg) {}
  TCfg stored = DefaultSettings(0x09);
  std::optional<TCfg> saved;
  std::vector<std::string> calls;
  bool boxes[4] = {};
  // What to do while the dialog is up.
  std::function<void(TForm2&)> while_shown;

  void LoadSettings() override {
    calls.push_back("load");
    cfg_ = stored;
  }
  void SaveSettings() override {
    calls.push_back("save");
    saved = cfg_;
  }
  QRect MainWindowFrame() const override { return QRect(100, 50, 600, 500); }
  void SetOptionBoxes(bool a, bool b, bool c, bool d) override {
    calls.push_back("boxes");
    boxes[0] = a;
    boxes[1] = b;
    boxes[2] = c;
    boxes[3] = d;
  }
  void SetTrayIconShown(bool shown) override { calls.push_back(shown ? "tray on" : "tray off"); }
  void SetLanguage() override { calls.push_back("language"); }
  void TrayIconClick() override { calls.push_back("tray click"); }

 private:
  TCfg& cfg_;
};

// Runs the command, doing `act` on the dialog once it is shown.
void RunSetConfig(FakeHost& host, TForm2& dialog, TCfg& cfg, std::function<void(TForm2&)> act) {
  QTimer::singleShot(0, &dialog, [&dialog, act] {
    QTRY_VERIFY(dialog.isVisible());
    act(dialog);
  });
  SetConfig(host, dialog, cfg);
}

}  // namespace

class SettingsCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void okAppliesAndSaves() {
    TCfg cfg;
    TForm2 d(cfg);
    FakeHost host(cfg);
    host.stored.ConvertQP = false;
    RunSetConfig(host, d, cfg, [](TForm2& dlg) {
      QVERIFY(!dlg.OKPressed);
      QVERIFY(!dlg.CheckBox4->isChecked());  // filled from the stored settings
      QCOMPARE(dlg.Edit1->text(), QStringLiteral("80"));
      QVERIFY(dlg.RadioButton1->isChecked());
      dlg.CheckBox4->setChecked(true);
      dlg.CheckBox3->setChecked(false);
      dlg.CheckBox8->setChecked(true);
      dlg.RadioButton2->setChecked(true);
      dlg.Edit1->setText(QStringLiteral("95"));  // OK at once: the field is never left
      dlg.Button1->click();
    });
    QVERIFY(host.saved.has_value());
    QCOMPARE(host.saved->DetectionLimit, 95);
    QVERIFY(host.saved->ConvertQP);
    QVERIFY(!host.saved->ConvertBase64);
    QVERIFY(host.saved->ThoroughDetection);
    QVERIFY(!host.saved->English);
    QCOMPARE(host.boxes[0], false);
    QCOMPARE(host.boxes[1], true);
    QCOMPARE(host.calls,
             (std::vector<std::string>{"load", "boxes", "save", "tray on", "language"}));
    // Centred on the main window (the frame is known only once the dialog was shown).
    QVERIFY(std::abs(d.frameGeometry().center().x() - QRect(100, 50, 600, 500).center().x()) <= 4);
    QVERIFY(std::abs(d.frameGeometry().center().y() - QRect(100, 50, 600, 500).center().y()) <= 16);
  }

  // OK takes no focus, so a limit typed and confirmed at once is checked by OK itself: a
  // wrong one gives the message and keeps the dialog open with nothing saved.
  void okChecksTheLimit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("saved");  // 0: refused
    QTest::newRow("150") << "150" << 0;
    QTest::newRow("59") << "59" << 0;
    QTest::newRow("101") << "101" << 0;
    QTest::newRow("no number") << "ab" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("60") << "60" << 60;
    QTest::newRow("100") << "100" << 100;
    QTest::newRow("leading blank") << " 75" << 75;
  }

  void okChecksTheLimit() {
    QFETCH(QString, typed);
    QFETCH(int, saved);
    TCfg cfg;
    TForm2 d(cfg);
    QStringList messages;
    d.ShowLimitMessage = [&](const QString& m) { messages << m; };
    FakeHost host(cfg);
    bool open_after_ok = false;
    QWidget* focus_after_ok = nullptr;
    RunSetConfig(host, d, cfg, [&](TForm2& dlg) {
      dlg.Edit1->setText(typed);
      dlg.Button1->click();
      open_after_ok = dlg.isVisible();
      focus_after_ok = dlg.focusWidget();
      if (open_after_ok) dlg.Button2->click();
    });
    if (saved == 0) {
      QVERIFY(open_after_ok);
      QCOMPARE(messages, QStringList{QStringLiteral("\n\rAllowed values from 60 to 100")});
      QVERIFY(!host.saved.has_value());
      QCOMPARE(focus_after_ok, d.Edit1);
      QCOMPARE(d.Edit1->text(), typed);  // left as typed
    } else {
      QVERIFY(messages.isEmpty());
      QVERIFY(host.saved.has_value());
      QCOMPARE(host.saved->DetectionLimit, saved);
    }
  }

  void cancelKeepsTheLoadedValuesAndSavesNothing() {
    TCfg cfg;
    TForm2 d(cfg);
    FakeHost host(cfg);
    RunSetConfig(host, d, cfg, [](TForm2& dlg) { dlg.Button1->click(); });
    host.saved.reset();
    host.calls.clear();
    RunSetConfig(host, d, cfg, [](TForm2& dlg) {
      QVERIFY(!dlg.OKPressed);  // false at every showing
      dlg.CheckBox2->setChecked(false);
      dlg.Edit1->setText(QStringLiteral("61"));
      dlg.Button2->click();
    });
    QVERIFY(!host.saved.has_value());
    QCOMPARE(host.calls, std::vector<std::string>{"load"});
    QVERIFY(cfg.ConvertOnStart);
    QCOMPARE(cfg.DetectionLimit, 80);
  }

  void trayIconOffBringsTheWindowBack() {
    TCfg cfg;
    TForm2 d(cfg);
    FakeHost host(cfg);
    RunSetConfig(host, d, cfg, [](TForm2& dlg) {
      dlg.CheckBox5->setChecked(false);
      dlg.Button1->click();
    });
    QCOMPARE(host.calls.back(), std::string("tray click"));
    QVERIFY(std::find(host.calls.begin(), host.calls.end(), "tray off") != host.calls.end());
  }
};

QTEST_MAIN(SettingsCommandTest)
#include "settings_command_test.moc"
