// The main window's side of the settings: the store, loading, the two text sets on its
// controls and the settings dialog's, the fonts, and the folders of the last files. The
// Settings command itself is in settings_command.cpp.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QToolButton>

#include "app/main_window.h"
#include "app/main_window_elements.h"
#include "app/settings_command.h"
#include "app/settings_io.h"
#include "app/text_pane.h"
#include "engine/detection_report.h"
#include "engine/window_text.h"
#include "settings/registry_file_store.h"
#include "ui/qt_text.h"
#include "ui/setcfg.h"

namespace lumar {

namespace {

FontAttributes AttributesOf(const QFont& font, std::int32_t charset) {
  return FontAttributesOf(font, charset);
}

// What a load touches in the two windows.
class LoadTargets : public SettingsTargets {
 public:
  // Both references are borrowed, so the object must not outlive the form. LoadSettings keeps it
  // on the stack for a single load.
  explicit LoadTargets(TForm1& form) : form_(form), dialog_(form.SettingsDialog()) {}

  FontAttributes TextPaneFont() const override {
    return AttributesOf(form_.text_font, form_.text_font_charset);
  }
  FontAttributes DialogFont(FontDialogId id) const override {
    return id == FontDialogId::kText
               ? AttributesOf(dialog_.TextFont, dialog_.TextFontCharset)
               : AttributesOf(dialog_.InterfaceFont, dialog_.InterfaceFontCharset);
  }
  // The charset is kept beside the QFont, so font and charset have to be set as a pair. The new
  // font is derived from the dialog's present one, not built from nothing.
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
    // SetTextFont stores text_font first, so SetInterfaceFont, which gives text_font back to
    // Memo1, already uses the loaded font.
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
  FormTexts(const MainWindowControls& ui, TForm2& dialog, WindowElements& elements,
            std::string& overwrite_question)
      : ui_(ui), dialog_(dialog), elements_(elements), overwrite_question_(overwrite_question) {}

  // Dialog places are passed on before the text is converted. The places named in the switch have
  // one control each, and what remains is taken as a tool button hint.
  void SetText(TextPlace place, const std::string& text) override {
    if (IsDialogPlace(place)) {
      dialog_.SetDialogText(place, text);
      return;
    }
    const QString q = ToQString(text);
    switch (place) {
      case TextPlace::kMainLabel1:
        ui_.Label1->setText(q);
        return;
      case TextPlace::kMainLabel2:
        ui_.Label2->setText(q);
        return;
      case TextPlace::kMainButton3:
        ui_.Button3->setText(q);
        return;
      case TextPlace::kMenuOpen1:
        ui_.Open1->setText(q);
        return;
      case TextPlace::kMenuSettings1:
        ui_.Settings1->setText(q);
        return;
      case TextPlace::kMenuExit1:
        ui_.Exit1->setText(q);
        return;
      default:
        break;
    }
    // The hint places must stay consecutive and in button order, because the button number is
    // computed from the distance to the first: kHintSpeedButton1 gives index 0 and so
    // ToolButton(1). A number without a button yields null and the text is dropped.
    const int index = static_cast<int>(place) - static_cast<int>(TextPlace::kHintSpeedButton1);
    if (QToolButton* button = ui_.ToolButton(index + 1)) {
      button->setToolTip(WithShortcut(q, button->shortcut()));
    }
  }
  std::string StatusText() const override { return elements_.Status(); }
  void SetStatusText(const std::string& text) override { elements_.SetStatus(text); }
  void SetOverwriteQuestion(const std::string& text) override { overwrite_question_ = text; }

 private:
  const MainWindowControls& ui_;
  TForm2& dialog_;
  WindowElements& elements_;
  // A reference to the form's own string, so the new question outlives this short-lived object.
  std::string& overwrite_question_;
};

}  // namespace

// What the settings dialog's font buttons change at once.
void TForm1::SetInterfaceFont(const QFont& font) {
  // A widget's font passes down to its children, which is why the pane's font has to be set again
  // afterwards.
  setFont(font);
  // The text pane keeps the text font.
  ui_.Memo1->setFont(text_font);
}

// The font is stored as well as applied, since SetInterfaceFont reads text_font later.
void TForm1::SetTextFont(const QFont& font) {
  text_font = font;
  ui_.Memo1->setFont(font);
}

// The read must come first: ShowText is given state.working_text as it stands after the read, not
// lines from an earlier run.
void TForm1::ReshowText() {
  ReadText(state, *elements_);
  ShowText(*elements_, state.working_text);
}

void TForm1::RepaintWindows() {
  update();
  ui_.Memo1->update();
}

// setChecked emits toggled when a box really changes, so handlers connected to that signal run
// during this call.
void TForm1::SetOptionBoxes(bool base64, bool quoted_printable, bool html, bool utf8) {
  ui_.CheckBox1->setChecked(base64);
  ui_.CheckBox2->setChecked(quoted_printable);
  ui_.CheckBox3->setChecked(html);
  ui_.CheckBox4->setChecked(utf8);
}

void TForm1::CreateSettingsDialog() {
  // SetLanguage dereferences form2_ and LoadSettings dereferences the store, so this has to run
  // before either of them.
  form2_ = new TForm2(state.cfg, this);
  fonts_ = MakeMainWindowFonts(*this);
  // The dialog gets a bare pointer, and fonts_ keeps ownership.
  form2_->SetMainWindowFonts(fonts_.get());
  // A store that was set earlier is kept, and the default folder is used only when there is none.
  if (!store) store = std::make_unique<RegistryFileStore>(RegistryFileStore::DefaultFolder());
}

void TForm1::LoadSettings() {
  LoadTargets targets(*this);
  // The paths go in and come out through the same struct, so a path the load leaves alone returns
  // with its present value.
  LastPaths paths{ToBytes(last_open_path), ToBytes(last_save_path)};
  // The lumar:: prefix is needed: without it the name would find this member function instead of
  // the free one.
  lumar::LoadSettings(*store, targets, state.cfg, first_run, paths);
  last_open_path = ToQString(paths.open);
  last_save_path = ToQString(paths.save);
}

void TForm1::SaveLastPaths() {
  lumar::SaveLastPaths(*store, LastPaths{ToBytes(last_open_path), ToBytes(last_save_path)});
}

void TForm1::SetLanguage() {
  FormTexts texts(ui_, *form2_, *elements_, overwrite_question);
  ApplyLanguageTexts(texts, state.cfg);
  // A detection report already written is written again after the language change. RunUnicode
  // clears state.report, so the lines of a Unicode reading are not replaced here.
  if (state.report) WriteDetectionReport(state, *elements_);
}

}  // namespace lumar
