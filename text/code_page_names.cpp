/*
 * Resolves typed encoding names through one constant table, whose rows tie a NamedCharset to the
 * name iconv takes and to its accepted aliases. CharsetFromName turns typed text into a
 * NamedCharset, and IconvName turns that value into iconv's spelling. The list of accepted names
 * is built from the same rows, so an alias added to the table is both accepted and listed.
 */
#include "text/code_page_names.h"

#include <array>

namespace lumar {

namespace {

// Alias slots a row does not fill stay empty, and the code that walks them skips these.
struct CharsetNames {
  NamedCharset charset;
  std::string_view iconv;
  // Compared ignoring letter case; Russian names in Windows-1251.
  std::array<std::string_view, 9> aliases;
};

// iconv's own names and aliases first, then the short names, then the box names.
constexpr std::array<CharsetNames, 5> kNames = {{
    {{kWindows, false},
     "windows-1251",
     {"windows-1251", "cp1251", "ms-cyrl", "windows1251", "win1251", "1251", "windows", "win"}},
    {{kDos, false},
     "IBM866",
     {"ibm866", "cp866", "866", "csibm866", "ibm-866", "dos", "\xE4\xEE\xF1"}},  // дос
    {{kKoi8, false},
     "KOI8-R",
     {"koi8-r", "koi8r", "koi8", "koi-8", "cskoi8r", "koi-8-r", "\xEA\xEE\xE8-8",  // кои-8
      "\xEA\xEE\xE8"
      "8"}},  // кои8
    {{kIso, false},
     "ISO-8859-5",
     {"iso-8859-5", "iso8859-5", "iso_8859-5", "iso-ir-144", "cyrillic", "iso 8859-5", "iso88595",
      "iso"}},
    {{kWindows, true}, "UTF-8", {"utf-8", "utf8"}},
}};

// Letter case as the registry and the program compare it: Latin and Russian letters.
Byte FoldCase(Byte b) {
  if (b >= 'A' && b <= 'Z') return static_cast<Byte>(b + ('a' - 'A'));
  if (b >= 0xC0 && b <= 0xDF) return static_cast<Byte>(b + 0x20);  // А..Я
  if (b == 0xA8) return 0xB8;                                      // Ё
  return b;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(static_cast<Byte>(a[i])) != FoldCase(static_cast<Byte>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::optional<NamedCharset> CharsetFromName(std::string_view name) {
  for (const CharsetNames& entry : kNames) {
    for (const std::string_view alias : entry.aliases) {
      // The Windows row leaves its ninth slot empty; without the empty test, an empty name would
      // match it and come back as Windows-1251.
      if (!alias.empty() && SameName(alias, name)) return entry.charset;
    }
  }
  return std::nullopt;
}

std::string_view IconvName(NamedCharset charset) {
  for (const CharsetNames& entry : kNames) {
    // Both fields must match: kWindows gives "windows-1251" or "UTF-8" depending on utf8, while
    // kAuto has no row and ends in the empty name below.
    if (entry.charset == charset) return entry.iconv;
  }
  return {};
}

std::string AcceptedCharsetNames(bool with_utf8) {
  std::string out;
  for (const CharsetNames& entry : kNames) {
    if (entry.charset.utf8 && !with_utf8) continue;
    out += "  ";
    bool first = true;
    for (const std::string_view alias : entry.aliases) {
      if (alias.empty()) continue;
      if (!first) out += ", ";
      out += alias;
      first = false;
    }
    out += "\n";
  }
  return out;
}

}  // namespace lumar
