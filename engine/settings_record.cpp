/*
 * Builds the settings record of a first start; the two font styles are not set here and keep the
 * zero of TCfg, which is plain text.
 */
#include "engine/settings_record.h"

namespace lumar {

TCfg DefaultSettings(std::uint8_t user_language) {
  TCfg cfg;
  cfg.ConvertOnStart = true;
  cfg.ConvertBase64 = true;
  cfg.ConvertQP = true;
  cfg.ConvertHTML = true;
  cfg.ConvertUTF8 = true;
  cfg.TrayIcon = true;
  cfg.DetectionLimit = 80;
  // 0x19 gives false, any other language true.
  cfg.English = user_language != kRussianLanguage;
  cfg.ConvertFileOpen = true;
  cfg.ThoroughDetection = true;
  cfg.FontName = "MS Sans Serif";
  cfg.FontSize = 10;
  cfg.FontCharset = 1;
  cfg.SysFontName = "MS Sans Serif";
  cfg.SysFontSize = 10;
  cfg.SysFontCharset = 1;
  cfg.UserLanguage = user_language;
  return cfg;
}

}  // namespace lumar
