/*
 * Converts between Windows-1251 bytes and Qt strings, for single texts and for lists of lines.
 * Bytes become characters through one table of 256 entries, while the way back computes ASCII and
 * the main Cyrillic letters directly and looks up the rest. The line functions use the same
 * conversions and add or split at the line breaks.
 */
#include "ui/qt_text.h"

#include <QList>
#include <array>

#include "text/charsets.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

const std::array<QChar, 256>& CharacterOfByte() {
  // Filled on the first call and shared afterwards; the language makes this initialisation happen
  // once even with several threads.
  static const std::array<QChar, 256> table = [] {
    std::array<QChar, 256> t{};
    for (int b = 0; b < 256; ++b) {
      t[static_cast<std::size_t>(b)] =
          QChar(static_cast<char16_t>(Windows1251ToUnicode(static_cast<Byte>(b))));
    }
    return t;
  }();
  return table;
}

bool IsLineBreak(QChar c) {
  return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n';
}

void AppendBytes(QString& out, std::string_view bytes) {
  const auto& table = CharacterOfByte();
  // The cast matters where char is signed: byte 0xC0 would otherwise become a negative index.
  for (char c : bytes) out.append(table[static_cast<Byte>(c)]);
}

}  // namespace

QString ToQString(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  AppendBytes(out, bytes);
  return out;
}

std::string ToBytes(QStringView text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c >= 0x0410 && c <= 0x044F) {
      // The letters from U+0410 to U+044F keep their order at 0xC0 to 0xFF: U+0430 gives 0x20 +
      // 0xC0 = 0xE0.
      out.push_back(static_cast<char>(c - 0x0410 + 0xC0));
    } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      // One mark stands for the whole pair, so the low half is skipped.
      out.push_back('?');
      ++i;
    } else {
      out.push_back(static_cast<char>(UnicodeToWindows1251OrQuestion(c)));
    }
  }
  return out;
}

std::string Cp1251(std::string_view utf8) {
  return Utf8ToWindows1251(utf8);
}

std::string ClipboardBytes(const QString& text) {
  const QList<uint> ucs4 = text.toUcs4();
  std::u32string code_points;
  code_points.reserve(static_cast<std::size_t>(ucs4.size()));
  for (uint c : ucs4) code_points.push_back(static_cast<char32_t>(c));
  return ClipboardTextToBytes(code_points);
}

// Counts one break for each line, then drops the last: "ab" and "c" give 3 + 2 - 1 = 4 characters.
// The exact size matters, since the loop writes through a bare pointer.
QString LinesToQString(const TextLines& lines) {
  std::size_t size = 0;
  for (const auto& line : lines) size += line.size() + 1;
  if (size == 0) return QString();
  // Written in place: appending a character at a time costs as much as the pane's own fill
  // on a large text.
  QString out(static_cast<qsizetype>(size - 1), Qt::Uninitialized);
  const auto& table = CharacterOfByte();
  QChar* to = out.data();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) *to++ = u'\n';
    for (const char c : lines[i]) *to++ = table[static_cast<Byte>(c)];
  }
  return out;
}

// Gives at least one line: "a\n" becomes "a" and an empty line, and an empty text becomes one
// empty line.
TextLines QStringToLines(QStringView text) {
  TextLines lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!IsLineBreak(text[i])) continue;
    lines.push_back(ToBytes(text.mid(start, i - start)));
    start = i + 1;
  }
  lines.push_back(ToBytes(text.mid(start)));
  return lines;
}

}  // namespace lumar
