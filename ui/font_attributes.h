#pragma once
// A font as the settings keep it (face, size in points, character set, style bits), and the
// way between it and Qt's fonts. The character set has no counterpart in Qt, so its owner
// keeps it beside the font.

#include <QFont>
#include <cstdint>
#include <string>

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

// Between Qt's fonts and the stored attributes.
FontAttributes FontAttributesOf(const QFont& font, std::int32_t charset);
// Name (when not empty), size (when positive) and style; the character set has no
// counterpart in Qt and is kept beside the font by its owner.
QFont WithFontAttributes(QFont font, const FontAttributes& attributes);

}  // namespace lumar
