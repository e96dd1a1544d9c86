/*
 * Builds both fonts through one helper, which unpacks the style byte bit by bit, so several styles
 * can combine.
 */
#include "app/fonts.h"

#include "ui/qt_text.h"

namespace lumar {
namespace {

QFont FontOf(const std::string& name, std::int32_t size, std::uint8_t style) {
  QFont font(ToQString(name));
  // Qt accepts only point sizes above zero; a size of 0 or less keeps Qt's default.
  if (size > 0) font.setPointSize(size);
  font.setBold((style & kStyleBold) != 0);
  font.setItalic((style & kStyleItalic) != 0);
  font.setUnderline((style & kStyleUnderline) != 0);
  font.setStrikeOut((style & kStyleStrikeOut) != 0);
  return font;
}

}  // namespace

QFont TextFont(const TCfg& cfg) {
  return FontOf(cfg.FontName, cfg.FontSize, cfg.FontStyle);
}

QFont InterfaceFont(const TCfg& cfg) {
  return FontOf(cfg.SysFontName, cfg.SysFontSize, cfg.SysFontStyle);
}

}  // namespace lumar
