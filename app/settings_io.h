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

#include "app/settings_store.h"
#include "engine/settings_record.h"

namespace lumar {

// The stored attributes of a font; the face name is Windows-1251 text.
struct FontAttributes {
  std::string name;
  std::int32_t size = 0;  // points
  std::int32_t charset = 0;
  std::uint8_t style = 0;  // kStyleBold | kStyleItalic | kStyleUnderline | kStyleStrikeOut

  bool operator==(const FontAttributes&) const = default;
};

// Only the first 31 characters of a face name take effect, as in a LOGFONT.
inline constexpr std::size_t kFaceNameLimit = 31;

enum class FontDialogId { kText, kInterface };  // FontDialog1, FontDialog2

// A font dialog's font given the stored name, size, character set and style, in this
// order: an empty name keeps the face, and only the first 31 characters of a name count.
FontAttributes WithStoredFont(FontAttributes current, const std::string& name, std::int32_t size,
                              std::int32_t charset, std::uint8_t style);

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

// Between Qt's fonts and the stored attributes.
FontAttributes FontAttributesOf(const QFont& font, std::int32_t charset);
// Name (when not empty), size (when positive) and style; the character set has no
// counterpart in Qt and is kept beside the font by its owner.
QFont WithFontAttributes(QFont font, const FontAttributes& attributes);

}  // namespace lumar
