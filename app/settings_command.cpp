/*
 * Runs the settings dialog between two passes over one TCfg record. SetConfig has the host reload
 * the record, copies it into the dialog's controls, and after OK copies the controls back, saves
 * and has the host apply the result. The cfg passed in must be the record the host loads and
 * saves, as TForm1::SetConfig ensures by passing state.cfg. The two adapter classes only forward
 * to TForm1, and hold it by reference.
 */
#include "app/settings_command.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdint>
#include <string>

#include "app/main_window.h"
#include "app/settings_io.h"
#include "ui/font_attributes.h"

namespace lumar {

namespace {

// A QFont has no charset, so it travels beside the font: charset goes in as the dialog's present
// one and comes back as the merged one. Both belong together, so pass the pair of the same font.
QFont DialogFontFrom(const QFont& current, std::int32_t& charset, const std::string& name,
                     std::int32_t size, std::int32_t stored_charset, std::uint8_t style) {
  const FontAttributes merged =
      WithStoredFont(FontAttributesOf(current, charset), name, size, stored_charset, style);
  charset = merged.charset;
  return WithFontAttributes(current, merged);
}

// Box numbers don't follow the field order: CheckBox5 is the tray icon, while 6 and 7 are HTML and
// UTF-8. ReadDialog must keep the same pairing, or a plain OK would swap settings.
void FillDialog(TForm2& dialog, const TCfg& cfg) {
  dialog.CheckBox1->setChecked(cfg.ConvertFileOpen);
  dialog.CheckBox2->setChecked(cfg.ConvertOnStart);
  dialog.CheckBox3->setChecked(cfg.ConvertBase64);
  dialog.CheckBox4->setChecked(cfg.ConvertQP);
  dialog.CheckBox6->setChecked(cfg.ConvertHTML);
  dialog.CheckBox7->setChecked(cfg.ConvertUTF8);
  dialog.CheckBox5->setChecked(cfg.TrayIcon);
  dialog.CheckBox8->setChecked(cfg.ThoroughDetection);
  dialog.Edit1->setText(QString::number(cfg.DetectionLimit));
  dialog.TextFont = DialogFontFrom(dialog.TextFont, dialog.TextFontCharset, cfg.FontName,
                                   cfg.FontSize, cfg.FontCharset, cfg.FontStyle);
  dialog.InterfaceFont =
      DialogFontFrom(dialog.InterfaceFont, dialog.InterfaceFontCharset, cfg.SysFontName,
                     cfg.SysFontSize, cfg.SysFontCharset, cfg.SysFontStyle);
  (cfg.English ? dialog.RadioButton1 : dialog.RadioButton2)->setChecked(true);
}

// Covers the check boxes only; SetConfig itself reads the limit and the language.
void ReadDialog(const TForm2& dialog, TCfg& cfg) {
  cfg.ConvertFileOpen = dialog.CheckBox1->isChecked();
  cfg.ConvertOnStart = dialog.CheckBox2->isChecked();
  cfg.ConvertBase64 = dialog.CheckBox3->isChecked();
  cfg.ConvertQP = dialog.CheckBox4->isChecked();
  cfg.ConvertHTML = dialog.CheckBox6->isChecked();
  cfg.ConvertUTF8 = dialog.CheckBox7->isChecked();
  cfg.TrayIcon = dialog.CheckBox5->isChecked();
  cfg.ThoroughDetection = dialog.CheckBox8->isChecked();
}

// The main window as the settings command sees it.
class CommandHost : public SettingsCommandHost {
 public:
  explicit CommandHost(TForm1& form) : form_(form) {}
  void LoadSettings() override { form_.LoadSettings(); }
  // The qualification is needed: inside this class the bare name finds the member, which takes no
  // arguments.
  void SaveSettings() override { lumar::SaveSettings(*form_.store, form_.state.cfg); }
  QRect MainWindowFrame() const override { return form_.frameGeometry(); }
  void SetOptionBoxes(bool base64, bool quoted_printable, bool html, bool utf8) override {
    form_.SetOptionBoxes(base64, quoted_printable, html, utf8);
  }
  void SetTrayIconShown(bool) override { form_.SwitchTrayIcon(); }
  void SetLanguage() override { form_.SetLanguage(); }
  void TrayIconClick() override { form_.RxTrayIcon1Click(); }

 private:
  TForm1& form_;
};

class WindowFonts : public MainWindowFonts {
 public:
  explicit WindowFonts(TForm1& form) : form_(form) {}
  void SetInterfaceFont(const QFont& font) override { form_.SetInterfaceFont(font); }
  void SetTextFont(const QFont& font) override { form_.SetTextFont(font); }
  void ReshowText() override { form_.ReshowText(); }
  void RepaintWindows() override { form_.RepaintWindows(); }

 private:
  TForm1& form_;
};

}  // namespace

void SetConfig(SettingsCommandHost& host, TForm2& dialog, TCfg& cfg) {
  host.LoadSettings();
  FillDialog(dialog, cfg);

  const QRect main = host.MainWindowFrame();
  // Laid out for its texts before it is placed: the size it will show at.
  dialog.adjustSize();
  const QSize size = dialog.frameGeometry().size();
  // Centres the dialog on the main window: with left 100, width 800 and a dialog 300 wide, x is
  // 100 + 250 = 350. A dialog wider than the window gets a negative offset and overhangs both
  // sides equally.
  dialog.move(main.left() + (main.width() - size.width()) / 2,
              main.top() + (main.height() - size.height()) / 2);

  dialog.exec();
  // Without OK, cfg keeps the values just reloaded and nothing is saved.
  if (!dialog.OKPressed) return;

  ReadDialog(dialog, cfg);
  host.SetOptionBoxes(cfg.ConvertBase64, cfg.ConvertQP, cfg.ConvertHTML, cfg.ConvertUTF8);
  std::int32_t limit = 0;
  // No range check here: OK takes no focus, so a limit typed and confirmed at once stands.
  cfg.DetectionLimit =
      ReadWholeNumber(dialog.Edit1->text().toStdString(), limit) ? limit : kDefaultDetectionLimit;
  cfg.English = dialog.RadioButton1->isChecked();
  // Takes no values, so every field read from the dialog must be in cfg by now.
  host.SaveSettings();
  host.SetTrayIconShown(cfg.TrayIcon);
  host.SetLanguage();
  // Never stay hidden without a tray icon to come back by.
  if (!cfg.TrayIcon) host.TrayIconClick();
}

// The returned object refers to the form, which must outlive it.
std::unique_ptr<MainWindowFonts> MakeMainWindowFonts(TForm1& form) {
  return std::make_unique<WindowFonts>(form);
}

void TForm1::SetConfig() {
  if (Busy()) return;
  CommandHost host(*this);
  lumar::SetConfig(host, *form2_, state.cfg);
}

}  // namespace lumar
