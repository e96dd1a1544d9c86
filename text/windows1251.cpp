/*
 * Converts between Windows-1251 bytes, Unicode code points and UTF-8 strings. Each byte goes to a
 * code point by arithmetic or through one 64-entry table, and the way back searches that same
 * table, so the two directions cannot disagree. The string functions run a character at a time
 * through these single-character ones, with the UTF-8 reader and writer kept local to the file.
 */
#include "text/windows1251.h"

#include <array>

namespace lumar {
namespace {

// Code points of Windows-1251 0x80..0xBF; 0xC0..0xFF are А..я at U+0410..U+044F.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Writes at most three bytes, so cp must be below 0x10000; the code points that
// Windows1251ToUnicode yields are. U+20AC, for example, becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Reads one UTF-8 character from the front of s; malformed input gives U+FFFD, one byte.
char32_t ReadUtf8(std::string_view s, std::size_t& i) {
  // Requires i < s.size(). The cast keeps bytes from 0x80 up from turning negative where char is
  // signed.
  const auto b0 = static_cast<Byte>(s[i]);
  auto cont = [&](std::size_t k) {
    return i + k < s.size() && (static_cast<Byte>(s[i + k]) & 0xC0) == 0x80;
  };
  auto bits = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<Byte>(s[i + k]) & 0x3F);
  };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which have a
  // one-byte form.
  if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) {
    char32_t cp = (static_cast<char32_t>(b0 & 0x1F) << 6) | bits(1);
    i += 2;
    return cp;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
    char32_t cp = (static_cast<char32_t>(b0 & 0x0F) << 12) | (bits(1) << 6) | bits(2);
    // Rejects overlong forms and surrogates. ED A0 80 gives 0xD800, falls through to the end and
    // advances one byte, so its two continuation bytes are then read as malformed too.
    if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
      i += 3;
      return cp;
    }
  }
  if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    char32_t cp =
        (static_cast<char32_t>(b0 & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      i += 4;
      return cp;
    }
  }
  ++i;
  return 0xFFFD;
}

}  // namespace

char32_t Windows1251ToUnicode(Byte b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kUpperHalf[b - 0x80];
}

bool UnicodeToWindows1251(char32_t code_point, Byte& out) {
  if (code_point < 0x80) {
    out = static_cast<Byte>(code_point);
    return true;
  }
  if (code_point >= 0x0410 && code_point <= 0x044F) {
    out = static_cast<Byte>(0xC0 + (code_point - 0x0410));
    return true;
  }
  // U+0401 is found at index 40 and gives 0xA8. When nothing matches, out is left untouched.
  for (std::size_t k = 0; k < kUpperHalf.size(); ++k) {
    if (kUpperHalf[k] == code_point) {
      out = static_cast<Byte>(0x80 + k);
      return true;
    }
  }
  return false;
}

Byte UnicodeToWindows1251OrQuestion(char32_t code_point) {
  Byte b = '?';
  return UnicodeToWindows1251(code_point, b) ? b : static_cast<Byte>('?');
}

std::string Windows1251ToUtf8(std::string_view text) {
  std::string out;
  // A starting size only: characters from U+0800 up take three bytes, and the string then grows.
  out.reserve(text.size() * 2);
  for (char c : text) AppendUtf8(out, Windows1251ToUnicode(static_cast<Byte>(c)));
  return out;
}

std::string Utf8ToWindows1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // ReadUtf8 moves i forward by at least one byte on every path, which is what ends this loop.
  for (std::size_t i = 0; i < utf8.size();) {
    out.push_back(static_cast<char>(UnicodeToWindows1251OrQuestion(ReadUtf8(utf8, i))));
  }
  return out;
}

}  // namespace lumar
