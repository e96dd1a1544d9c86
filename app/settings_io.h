#pragma once
// Moving the settings record to and from the store: LoadSettings, SaveSettings,
// SaveLastPaths, with the store's reading and write-back rules. What a load touches in the
// windows (the text pane's font, the font dialogs, the file dialogs' folders, the language)
// is reached through SettingsTargets, so the rules can be exercised without the windows.

#include <QFont>
#include <QLocale>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/settings_record.h"
#include "settings/settings_store.h"
#include "ui/font_attributes.h"

namespace lumar {

class SettingsTargets {
 public:
  virtual ~SettingsTargets() = default;

  virtual std::uint8_t UserLanguageId() const;      // UserLanguage() unless overridden
  virtual FontAttributes TextPaneFont() const = 0;  // Memo1's font at this moment
  virtual FontAttributes DialogFont(FontDialogId dialog) const = 0;
  virtual void SetDialogFont(FontDialogId dialog, const FontAttributes& font) = 0;
  // FontDialog1's whole font to Memo1, FontDialog2's to the main window and the dialog.
  virtual void CopyDialogFontsToWindows() = 0;
  // Folders are Windows-1251 text, as the store keeps them.
  virtual void SetOpenDialogFolder(const std::string& folder) = 0;
  virtual void SetSaveDialogFolder(const std::string& folder) = 0;
  virtual void SetLanguage() = 0;
};

// The last opened and saved file (Windows-1251 text): the full path after a dialog, or
// the stored folder with a separator appended until then.
struct LastPaths {
  std::string open;
  std::string save;
};

void LoadSettings(SettingsStore& store, SettingsTargets& targets, TCfg& cfg, bool& first_run,
                  LastPaths& paths);
void SaveSettings(SettingsStore& store, const TCfg& cfg);
void SaveLastPaths(SettingsStore& store, const LastPaths& paths);

inline constexpr char kPathSeparator = '/';
// The folder part of a path without its final separator: /texts/letter.txt gives /texts,
// a bare name gives "", /texts/ gives /texts.
std::string FolderOf(std::string_view path);

// The primary language identifier of a locale's language (Russian 0x19, English 0x09);
// 0 (neutral) for a language the table does not know.
std::uint8_t PrimaryLanguageId(QLocale::Language language);
// The user's language, from QLocale::system().
std::uint8_t UserLanguage();

}  // namespace lumar
