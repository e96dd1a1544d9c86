#pragma once
// Code page names as people type them: the names iconv takes, their usual aliases and the
// names the program's own boxes show, in any letter case. The code page boxes of the
// window keep their first-letter rule (CodePageFromName); these are for names typed in
// full, where "windows-1252" must not be taken for Windows-1251.

#include <optional>
#include <string>
#include <string_view>

#include "text/code_pages.h"

namespace lumar {

// A named encoding: one of the four code pages, or UTF-8.
struct NamedCharset {
  CodePageId code_page = kWindows;  // kWindows for UTF-8, the code page it is read into
  bool utf8 = false;

  friend bool operator==(const NamedCharset&, const NamedCharset&) = default;
};

// The name in Windows-1251 (the program's texts) or plain ASCII; none for a name it does
// not know.
std::optional<NamedCharset> CharsetFromName(std::string_view name);

// The name iconv takes: "windows-1251", "IBM866", "KOI8-R", "ISO-8859-5", "UTF-8".
std::string_view IconvName(NamedCharset charset);
inline std::string_view IconvName(CodePageId id) {
  return IconvName(NamedCharset{id, false});
}

// Every accepted name of each code page, one line per code page, for messages that say
// what was expected.
std::string AcceptedCharsetNames(bool with_utf8);

}  // namespace lumar
