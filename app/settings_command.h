#pragma once
// The Settings command, SetConfig: reloads the stored settings, fills the settings dialog
// from them, shows it modally and, on OK, puts the new values into effect and saves them.
// The dialog's font buttons act on the main window at once, through MainWindowFonts.

#include <QRect>
#include <memory>

#include "engine/settings_record.h"
#include "ui/setcfg.h"

namespace lumar {

class TForm1;

// What the settings command needs of the main window.
class SettingsCommandHost {
 public:
  virtual ~SettingsCommandHost() = default;
  virtual void LoadSettings() = 0;
  virtual void SaveSettings() = 0;
  virtual QRect MainWindowFrame() const = 0;  // outer position and size
  // CheckBox1..CheckBox4 of the main window: Base64, quoted-printable, HTML, UTF-8.
  virtual void SetOptionBoxes(bool base64, bool quoted_printable, bool html, bool utf8) = 0;
  virtual void SetTrayIconShown(bool shown) = 0;
  virtual void SetLanguage() = 0;
  virtual void TrayIconClick() = 0;
};

// Reloads, fills the dialog, shows it modally and, on OK, applies and saves.
void SetConfig(SettingsCommandHost& host, TForm2& dialog, TCfg& cfg);

// The main window as the settings dialog's font buttons see it.
std::unique_ptr<MainWindowFonts> MakeMainWindowFonts(TForm1& form);

}  // namespace lumar
