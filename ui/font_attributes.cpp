#include "ui/font_attributes.h"

#include <cmath>

#include "ui/qt_text.h"

namespace lumar {

FontAttributes WithStoredFont(FontAttributes current, const std::string& name, std::int32_t size,
                              std::int32_t charset, std::uint8_t style) {
  if (!name.empty()) current.name = name.substr(0, kFaceNameLimit);
  current.size = size;
  current.charset = charset;
  current.style = style;
  return current;
}

FontAttributes FontAttributesOf(const QFont& font, std::int32_t charset) {
  FontAttributes a;
  a.name = ToBytes(font.family());
  if (font.pointSizeF() > 0) {
    a.size = static_cast<std::int32_t>(std::lround(font.pointSizeF()));
  } else {
    // A pixel height at 96 dots per inch, rounded as the system rounds it: 13 px is 10 pt.
    a.size = static_cast<std::int32_t>(std::lround(font.pixelSize() * 72.0 / 96.0));
  }
  a.charset = charset;
  a.style = static_cast<std::uint8_t>(
      (font.bold() ? kStyleBold : 0) | (font.italic() ? kStyleItalic : 0) |
      (font.underline() ? kStyleUnderline : 0) | (font.strikeOut() ? kStyleStrikeOut : 0));
  return a;
}

QFont WithFontAttributes(QFont font, const FontAttributes& attributes) {
  if (!attributes.name.empty()) font.setFamily(ToQString(attributes.name));
  // Qt has no font of size zero or below; such a stored size keeps the current one.
  if (attributes.size > 0) font.setPointSize(attributes.size);
  font.setBold((attributes.style & kStyleBold) != 0);
  font.setItalic((attributes.style & kStyleItalic) != 0);
  font.setUnderline((attributes.style & kStyleUnderline) != 0);
  font.setStrikeOut((attributes.style & kStyleStrikeOut) != 0);
  return font;
}

}  // namespace lumar
