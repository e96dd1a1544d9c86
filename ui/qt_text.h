#pragma once
// Where the program's 8-bit Windows-1251 texts meet Qt's Unicode strings.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

#include "text/text_lines.h"

namespace lumar {

// Every byte as its Windows-1251 character; 0x98, which Windows-1251 lacks, as U+0098, so
// that ToBytes gives back exactly the bytes that came in.
QString ToQString(std::string_view bytes);
// "?" for a character Windows-1251 has no byte for (a surrogate pair is one character).
std::string ToBytes(QStringView text);

// A UTF-8 literal of the source as the program's Windows-1251 text.
std::string Cp1251(std::string_view utf8);

// The clipboard's Unicode text as the 8-bit text the user saw (see engine/charsets.h).
std::string ClipboardBytes(const QString& text);

// Lines joined by '\n', each byte as its Windows-1251 character.
QString LinesToQString(const TextLines& lines);
// Splits at paragraph and line separators (Qt's raw document text) and at '\n'.
TextLines QStringToLines(QStringView text);

}  // namespace lumar
