/*
 * Turns texts between UTF-8, UTF-16LE and Windows-1251, with UTF-16 held as plain bytes in a
 * std::string, low byte first. UTF-16 is read through ForEachCodePoint, which hands one code point
 * at a time to the caller's function, and written through AppendUnit. The functions share no
 * state. Malformed input is replaced and the conversion goes on; only Utf16LeToWindows1251 can
 * refuse a text.
 */
#include "settings/utf16.h"

#include "text/code_pages.h"
#include "text/windows1251.h"

namespace lumar {

namespace {

// Needs i + 1 inside `bytes`. The casts to Byte keep a char above 0x7F from being sign-extended;
// the bytes 1F 04 give 0x041F.
char32_t UnitAt(std::string_view bytes, std::size_t i) {
  return static_cast<Byte>(bytes[i]) |
         (static_cast<char32_t>(static_cast<Byte>(bytes[i + 1])) << 8);
}

void AppendUnit(std::string& out, char32_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The code points of UTF-16LE, surrogate pairs joined.
template <typename Each>
void ForEachCodePoint(std::string_view bytes, Each each) {
  const std::size_t end = bytes.size() & ~std::size_t{1};
  for (std::size_t i = 0; i < end; i += 2) {
    char32_t unit = UnitAt(bytes, i);
    // Both bytes of the second unit must lie before `end`. D83D DE00 gives 0x10000 + (0x3D << 10)
    // + 0x200 = 0x1F600; a high surrogate without its low one falls through to U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < end) {
      const char32_t low = UnitAt(bytes, i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        each(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
    each(unit);
  }
}

// One code point of UTF-8 from `text` at `i`; a malformed byte reads as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto b = static_cast<Byte>(text[i++]);
  if (b < 0x80) return b;
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  // The mask keeps the lead byte's payload: D0 9F gives (0x10 << 6) | 0x1F = 0x41F.
  char32_t c = b & (0x3F >> more);
  for (; more > 0; --more) {
    // The byte that breaks a sequence is not consumed, so it starts the next character: D0 41
    // reads as U+FFFD, then "A".
    if (i >= text.size() || (static_cast<Byte>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<Byte>(text[i++]) & 0x3F);
  }
  return c;
}

}  // namespace

std::string Utf8ToUtf16Le(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() * 2);
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = NextCodePoint(utf8, i);
    if (c >= 0x10000) {
      AppendUnit(out, 0xD800 + ((c - 0x10000) >> 10));
      AppendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      AppendUnit(out, c);
    }
  }
  return out;
}

std::string Utf16LeToUtf8(std::string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  ForEachCodePoint(utf16, [&](char32_t c) { AppendUtf8(out, c); });
  return out;
}

std::string Windows1251ToUtf16LeWithNul(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2 + 2);
  for (const char c : text) AppendUnit(out, Windows1251ToUnicode(static_cast<Byte>(c)));
  out.append(2, '\0');
  return out;
}

std::optional<std::string> Utf16LeToWindows1251(std::string_view bytes) {
  // Checked first, because ForEachCodePoint would drop the odd byte without a word.
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string text;
  text.reserve(bytes.size() / 2);
  ForEachCodePoint(bytes, [&](char32_t c) {
    text.push_back(static_cast<char>(UnicodeToWindows1251OrQuestion(c)));
  });
  // Only one NUL goes, and a text that lacks it is taken too.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace lumar
