/*
 * Carries each setting between its field in TCfg and a named value under one of several store
 * keys. Loading reads each field with a default, then hands fonts and folders to the windows
 * through SettingsTargets; saving writes the fields back one by one, each through its own opening
 * of the key. Load and save each run inside a SettingsBatch. The last used paths are saved
 * separately, as folders only.
 */
#include "app/settings_io.h"

#include <array>
#include <cmath>
#include <utility>

#include "settings/settings_values.h"
#include "ui/qt_text.h"

namespace lumar {

namespace {

// References into the caller's record, so ReadFont fills TCfg directly. Charset comes before size
// here, while GiveDialogFont and WriteFont take size first; both are 32-bit integers, so a swap
// compiles without complaint.
struct FontFields {
  std::string& name;
  std::int32_t& charset;
  std::int32_t& size;
  std::uint8_t& style;
};

void ReadFont(SettingsStore& store, std::string_view key, FontFields font,
              const FontAttributes& defaults) {
  ReadTextValue(store, {key, "Name"}, font.name, defaults.name);
  ReadNumber(store, {key, "CharSet"}, font.charset, defaults.charset, kCharsetRange);
  ReadNumber(store, {key, "Size"}, font.size, defaults.size, kFontSizeRange);
  ReadStyle(store, {key, "Style"}, font.style, defaults.style);
}

void ReadLastPath(SettingsStore& store, std::string_view name, std::string& path) {
  ReadTextValue(store, {kProductKey, name}, path, std::string());
}

// Lays the stored attributes over the font the dialog holds now, then sets the merged font back.
void GiveDialogFont(SettingsTargets& targets, FontDialogId dialog, const std::string& name,
                    std::int32_t size, std::int32_t charset, std::uint8_t style) {
  targets.SetDialogFont(dialog,
                        WithStoredFont(targets.DialogFont(dialog), name, size, charset, style));
}

// If the key does not open, the value is skipped; neither that nor the result of the write reaches
// the caller. The other write helpers work the same way.
void WriteNumber(SettingsStore& store, std::string_view key, std::string_view name,
                 std::uint32_t value) {
  OpenedKey opened(store, key);
  if (opened.open()) store.WriteDword(name, value);
}

void WriteTextValue(SettingsStore& store, std::string_view key, std::string_view name,
                    std::string_view value) {
  OpenedKey opened(store, key);
  if (opened.open()) store.WriteText(name, value);
}

// The style is stored as binary data of exactly one byte, not as a number.
void WriteStyle(SettingsStore& store, std::string_view key, std::uint8_t style) {
  OpenedKey opened(store, key);
  if (opened.open()) store.WriteBinary("Style", std::string(1, static_cast<char>(style)));
}

void WriteFont(SettingsStore& store, std::string_view key, const std::string& name,
               std::int32_t size, std::int32_t charset, std::uint8_t style) {
  WriteTextValue(store, key, "Name", name);
  // A negative number is stored as its two's complement: -12 becomes 0xFFFFFFF4.
  WriteNumber(store, key, "Size", static_cast<std::uint32_t>(size));
  WriteNumber(store, key, "CharSet", static_cast<std::uint32_t>(charset));
  WriteStyle(store, key, style);
}

// An empty path must stay empty: a lone separator would count as a path in SaveLastPaths, which
// would then write an empty folder.
void AppendSeparatorIfAny(std::string& path) {
  if (!path.empty()) path.push_back(kPathSeparator);
}

}  // namespace

std::uint8_t SettingsTargets::UserLanguageId() const {
  return UserLanguage();
}

void LoadSettings(SettingsStore& store, SettingsTargets& targets, TCfg& cfg, bool& first_run,
                  LastPaths& paths) {
  // Filled first because the default for English, further down, is worked out from cfg.
  cfg.UserLanguage = targets.UserLanguageId();
  // Lives until the function returns, so all reads, and the values they write back, fall within
  // one batch.
  SettingsBatch batch(store);
  // Before any read: reading creates the keys.
  first_run = !store.KeyExists(kSettingsKey);

  ReadBoolean(store, {kSettingsKey, "Convert on start"}, cfg.ConvertOnStart, true);
  ReadBoolean(store, {kSettingsKey, "Convert base64"}, cfg.ConvertBase64, true);
  ReadBoolean(store, {kSettingsKey, "Convert QP"}, cfg.ConvertQP, true);
  ReadBoolean(store, {kSettingsKey, "Convert HTML"}, cfg.ConvertHTML, true);
  ReadBoolean(store, {kSettingsKey, "Convert UTF-8"}, cfg.ConvertUTF8, true);
  ReadBoolean(store, {kSettingsKey, "Tray Icon"}, cfg.TrayIcon, true);
  ReadNumber(store, {kSettingsKey, "Detection limit"}, cfg.DetectionLimit, 80,
             kDetectionLimitRange);
  // The default is the opposite of IsRussianSystem: English unless the system is Russian. It
  // matters only when the store supplies no value.
  ReadBoolean(store, {kSettingsKey, "English"}, cfg.English, !IsRussianSystem(cfg));
  ReadBoolean(store, {kSettingsKey, "Convert file open"}, cfg.ConvertFileOpen, true);
  ReadBoolean(store, {kSettingsKey, "Thorough detection"}, cfg.ThoroughDetection, true);

  // Taken before CopyDialogFontsToWindows changes the pane. The font the pane shows now is the
  // default for both stored fonts, except that the interface font defaults to size 10.
  const FontAttributes pane = targets.TextPaneFont();
  ReadFont(store, kTextFontKey, {cfg.FontName, cfg.FontCharset, cfg.FontSize, cfg.FontStyle}, pane);
  FontAttributes interface_defaults = pane;
  interface_defaults.size = 10;
  ReadFont(store, kInterfaceFontKey,
           {cfg.SysFontName, cfg.SysFontCharset, cfg.SysFontSize, cfg.SysFontStyle},
           interface_defaults);

  ReadLastPath(store, "LastSavePath", paths.save);
  // The dialog gets the folder as stored, so this comes before the separator is added: for a
  // stored /texts the dialog receives /texts and paths.save becomes /texts/.
  targets.SetSaveDialogFolder(paths.save);
  // The separator makes FolderOf give the stored folder back when no file is chosen.
  AppendSeparatorIfAny(paths.save);
  ReadLastPath(store, "LastOpenPath", paths.open);
  targets.SetOpenDialogFolder(paths.open);
  AppendSeparatorIfAny(paths.open);

  GiveDialogFont(targets, FontDialogId::kText, cfg.FontName, cfg.FontSize, cfg.FontCharset,
                 cfg.FontStyle);
  GiveDialogFont(targets, FontDialogId::kInterface, cfg.SysFontName, cfg.SysFontSize,
                 cfg.SysFontCharset, cfg.SysFontStyle);
  // Both font dialogs must be filled by now, since the windows take their fonts from them.
  targets.CopyDialogFontsToWindows();
  targets.SetLanguage();
}

// Writes the options and both fonts. UserLanguage is not stored, as each load determines it anew,
// and the last paths have their own function. Names and keys must match those in LoadSettings, or
// a saved value is not found again.
void SaveSettings(SettingsStore& store, const TCfg& cfg) {
  // Booleans are stored as the numbers 1 and 0.
  const auto flag = [](bool b) -> std::uint32_t { return b ? 1 : 0; };
  SettingsBatch batch(store);
  WriteNumber(store, kSettingsKey, "Convert on start", flag(cfg.ConvertOnStart));
  WriteNumber(store, kSettingsKey, "Convert base64", flag(cfg.ConvertBase64));
  WriteNumber(store, kSettingsKey, "Convert QP", flag(cfg.ConvertQP));
  WriteNumber(store, kSettingsKey, "Convert HTML", flag(cfg.ConvertHTML));
  WriteNumber(store, kSettingsKey, "Convert UTF-8", flag(cfg.ConvertUTF8));
  WriteNumber(store, kSettingsKey, "Tray Icon", flag(cfg.TrayIcon));
  WriteNumber(store, kSettingsKey, "Convert file open", flag(cfg.ConvertFileOpen));
  WriteNumber(store, kSettingsKey, "Detection limit",
              static_cast<std::uint32_t>(cfg.DetectionLimit));
  WriteNumber(store, kSettingsKey, "English", flag(cfg.English));
  WriteNumber(store, kSettingsKey, "Thorough detection", flag(cfg.ThoroughDetection));
  WriteFont(store, kTextFontKey, cfg.FontName, cfg.FontSize, cfg.FontCharset, cfg.FontStyle);
  WriteFont(store, kInterfaceFontKey, cfg.SysFontName, cfg.SysFontSize, cfg.SysFontCharset,
            cfg.SysFontStyle);
}

void SaveLastPaths(SettingsStore& store, const LastPaths& paths) {
  SettingsBatch batch(store);
  // An empty variable leaves its stored value untouched.
  if (!paths.open.empty()) {
    // Cutting to the folder undoes the separator added on loading: a path still at /texts/ is
    // written as /texts, so loading and saving again does not lengthen it.
    WriteTextValue(store, kProductKey, "LastOpenPath", FolderOf(paths.open));
  }
  if (!paths.save.empty()) {
    WriteTextValue(store, kProductKey, "LastSavePath", FolderOf(paths.save));
  }
}

std::string FolderOf(std::string_view path) {
  while (!path.empty() && path.back() != kPathSeparator) path.remove_suffix(1);
  // Drops one separator only, so /texts// gives /texts/. The check matters for a bare name, which
  // the loop has emptied: removing from an empty view is undefined.
  if (!path.empty()) path.remove_suffix(1);
  return std::string(path);
}

std::uint8_t PrimaryLanguageId(QLocale::Language language) {
  // The size must match the entries: with too few, the rest would be zero-filled pairs. The C
  // locale counts as English, and Croatian and Serbian share 0x1A, so an identifier does not
  // always lead back to one language.
  static constexpr std::array<std::pair<QLocale::Language, std::uint8_t>, 40> kTable{{
      {QLocale::C, 0x09},         {QLocale::English, 0x09},
      {QLocale::Russian, 0x19},   {QLocale::Arabic, 0x01},
      {QLocale::Bulgarian, 0x02}, {QLocale::Catalan, 0x03},
      {QLocale::Chinese, 0x04},   {QLocale::Czech, 0x05},
      {QLocale::Danish, 0x06},    {QLocale::German, 0x07},
      {QLocale::Greek, 0x08},     {QLocale::Spanish, 0x0A},
      {QLocale::Finnish, 0x0B},   {QLocale::French, 0x0C},
      {QLocale::Hebrew, 0x0D},    {QLocale::Hungarian, 0x0E},
      {QLocale::Icelandic, 0x0F}, {QLocale::Italian, 0x10},
      {QLocale::Japanese, 0x11},  {QLocale::Korean, 0x12},
      {QLocale::Dutch, 0x13},     {QLocale::NorwegianBokmal, 0x14},
      {QLocale::Polish, 0x15},    {QLocale::Portuguese, 0x16},
      {QLocale::Romanian, 0x18},  {QLocale::Croatian, 0x1A},
      {QLocale::Serbian, 0x1A},   {QLocale::Slovak, 0x1B},
      {QLocale::Albanian, 0x1C},  {QLocale::Swedish, 0x1D},
      {QLocale::Thai, 0x1E},      {QLocale::Turkish, 0x1F},
      {QLocale::Ukrainian, 0x22}, {QLocale::Belarusian, 0x23},
      {QLocale::Slovenian, 0x24}, {QLocale::Estonian, 0x25},
      {QLocale::Latvian, 0x26},   {QLocale::Lithuanian, 0x27},
      {QLocale::Kazakh, 0x3F},    {QLocale::Georgian, 0x37},
  }};
  for (const auto& [lang, id] : kTable) {
    if (lang == language) return id;
  }
  return 0x00;
}

std::uint8_t UserLanguage() {
  return PrimaryLanguageId(QLocale::system().language());
}

}  // namespace lumar
