// The main window's side of the settings: the store, loading and saving, the two text
// sets on its controls and the settings dialog's, the settings command, and the folders of
// the last files.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QToolButton>

#include "app/main_window.h"
#include "ui/qt_text.h"
#include "app/registry_file_store.h"
#include "app/text_pane.h"
#include "engine/detection.h"
#include "engine/window_text.h"
#include "app/settings_io.h"
#include "ui/setcfg.h"

namespace lumar {

namespace {

FontAttributes AttributesOf(const QFont& font, std::int32_t charset) {
  return FontAttributesOf(font, charset);
}

// What a load touches in the two windows.
class LoadTargets : public SettingsTargets {
 public:
  explicit LoadTargets(TForm1& form) : form_(form), dialog_(*form.Form2) {}

  FontAttributes TextPaneFont() const override {
    return AttributesOf(form_.text_font, form_.text_font_charset);
  }
  FontAttributes DialogFont(FontDialogId id) const override {
    return id == FontDialogId::kText
               ? AttributesOf(dialog_.TextFont, dialog_.TextFontCharset)
               : AttributesOf(dialog_.InterfaceFont, dialog_.InterfaceFontCharset);
  }
  void SetDialogFont(FontDialogId id, const FontAttributes& font) override {
    if (id == FontDialogId::kText) {
      dialog_.TextFont = WithFontAttributes(dialog_.TextFont, font);
      dialog_.TextFontCharset = font.charset;
    } else {
      dialog_.InterfaceFont = WithFontAttributes(dialog_.InterfaceFont, font);
      dialog_.InterfaceFontCharset = font.charset;
    }
  }
  void CopyDialogFontsToWindows() override {
    form_.SetTextFont(dialog_.TextFont);
    form_.text_font_charset = dialog_.TextFontCharset;
    form_.SetInterfaceFont(dialog_.InterfaceFont);
    dialog_.setFont(dialog_.InterfaceFont);
  }
  void SetOpenDialogFolder(const std::string& folder) override {
    form_.OpenDialog1Folder = ToQString(folder);
  }
  void SetSaveDialogFolder(const std::string& folder) override {
    form_.SaveDialog1Folder = ToQString(folder);
  }
  void SetLanguage() override { form_.SetLanguage(); }

 private:
  TForm1& form_;
  TForm2& dialog_;
};

// The text sets on the main window's controls; the dialog's share goes to the dialog.
class FormTexts : public InterfaceTexts {
 public:
  explicit FormTexts(TForm1& form) : form_(form) {}

  void SetText(TextPlace place, const std::string& text) override {
    if (IsDialogPlace(place)) {
      form_.Form2->SetDialogText(place, text);
      return;
    }
    const QString q = ToQString(text);
    switch (place) {
      case TextPlace::kMainLabel1:
        form_.Label1->setText(q);
        return;
      case TextPlace::kMainLabel2:
        form_.Label2->setText(q);
        return;
      case TextPlace::kMainButton3:
        form_.Button3->setText(q);
        return;
      case TextPlace::kMenuOpen1:
        form_.Open1->setText(q);
        return;
      case TextPlace::kMenuSettings1:
        form_.Settings1->setText(q);
        return;
      case TextPlace::kMenuExit1:
        form_.Exit1->setText(q);
        return;
      default:
        break;
    }
    QToolButton* const hints[] = {form_.SpeedButton1, form_.SpeedButton2, form_.SpeedButton3,
                                  form_.SpeedButton4, form_.SpeedButton5, form_.SpeedButton6,
                                  form_.SpeedButton7, form_.SpeedButton8};
    const int index = static_cast<int>(place) - static_cast<int>(TextPlace::kHintSpeedButton1);
    if (index >= 0 && index < 8) hints[index]->setToolTip(q);
  }
  std::string StatusText() const override { return form_.Status(); }
  void SetStatusText(const std::string& text) override { form_.SetStatus(text); }
  void SetOverwriteQuestion(const std::string& text) override { form_.overwrite_question = text; }

 private:
  TForm1& form_;
};

// What the settings command needs of the main window.
class CommandHost : public SettingsCommandHost {
 public:
  explicit CommandHost(TForm1& form) : form_(form) {}
  void LoadSettings() override { form_.LoadSettings(); }
  void SaveSettings() override { lumar::SaveSettings(*form_.store, form_.state.cfg); }
  QRect MainWindowFrame() const override { return form_.frameGeometry(); }
  void SetOptionBoxes(bool base64, bool quoted_printable, bool html, bool utf8) override {
    form_.CheckBox1->setChecked(base64);
    form_.CheckBox2->setChecked(quoted_printable);
    form_.CheckBox3->setChecked(html);
    form_.CheckBox4->setChecked(utf8);
  }
  void SetTrayIconShown(bool) override { form_.SwitchTrayIcon(); }
  void SetLanguage() override { form_.SetLanguage(); }
  void TrayIconClick() override { form_.RxTrayIcon1Click(); }

 private:
  TForm1& form_;
};

}  // namespace

// MainWindowFonts: what the settings dialog's font buttons change at once.
void TForm1::SetInterfaceFont(const QFont& font) {
  setFont(font);
  // The text pane keeps the text font.
  Memo1->setFont(text_font);
}

void TForm1::SetTextFont(const QFont& font) {
  text_font = font;
  Memo1->setFont(font);
}

void TForm1::ReshowText() {
  ReadText(state, *this);
  ShowText(*this, state.working_text);
}

void TForm1::RepaintWindows() {
  update();
  Memo1->update();
}

void TForm1::CreateSettingsDialog() {
  Form2 = new TForm2(state.cfg, this);
  Form2->SetMainWindowFonts(this);
  if (!store) store = std::make_unique<RegistryFileStore>(RegistryFileStore::DefaultFolder());
}

void TForm1::LoadSettings() {
  LoadTargets targets(*this);
  LastPaths paths{ToBytes(last_open_path), ToBytes(last_save_path)};
  lumar::LoadSettings(*store, targets, state.cfg, first_run, paths);
  last_open_path = ToQString(paths.open);
  last_save_path = ToQString(paths.save);
}

void TForm1::SaveLastPaths() {
  lumar::SaveLastPaths(*store, LastPaths{ToBytes(last_open_path), ToBytes(last_save_path)});
}

void TForm1::SetLanguage() {
  FormTexts texts(*this);
  ApplyLanguageTexts(texts, state.cfg);
  if (state.report) WriteDetectionReport(state, *this);
}

void TForm1::SetConfig() {
  CommandHost host(*this);
  lumar::SetConfig(host, *Form2, state.cfg);
}

}  // namespace lumar
