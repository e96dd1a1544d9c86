#pragma once
// The settings record: every user setting, read directly by every part of the program.
// Before the first load every field is zero: false, 0, empty text, empty style.

#include <cstdint>
#include <string>

namespace lumar {

// Font style bits: bold, italic, underline, strike-out.
inline constexpr std::uint8_t kStyleBold = 1 << 0;
inline constexpr std::uint8_t kStyleItalic = 1 << 1;
inline constexpr std::uint8_t kStyleUnderline = 1 << 2;
inline constexpr std::uint8_t kStyleStrikeOut = 1 << 3;

struct TCfg {
  bool ConvertOnStart = false;
  bool ConvertBase64 = false;
  bool ConvertQP = false;
  bool ConvertHTML = false;
  bool ConvertUTF8 = false;
  bool ConvertFileOpen = false;
  std::int32_t DetectionLimit = 0;
  bool TrayIcon = false;
  bool English = false;
  std::string FontName;
  std::int32_t FontSize = 0;
  std::int32_t FontCharset = 0;
  std::uint8_t FontStyle = 0;
  std::string SysFontName;
  std::int32_t SysFontSize = 0;
  std::int32_t SysFontCharset = 0;
  std::uint8_t SysFontStyle = 0;
  std::uint8_t UserLanguage = 0;
  // Beyond the original record: the thorough detection, which weighs the readings with the
  // letter model and claims only a confirmed one (on in the defaults; off runs the
  // original search alone).
  bool ThoroughDetection = false;
};

inline constexpr std::uint8_t kRussianLanguage = 0x19;

// The system counts as Russian when the user's primary language identifier is 0x19.
inline bool IsRussianSystem(const TCfg& cfg) {
  return cfg.UserLanguage == kRussianLanguage;
}

// The defaults of a first start (the fonts come from the text pane at load time).
TCfg DefaultSettings(std::uint8_t user_language);

}  // namespace lumar
