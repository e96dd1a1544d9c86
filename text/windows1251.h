#pragma once
// Windows-1251, the system's 8-bit code page in this program, against Unicode. This is the
// one Unicode-to-Windows-1251 map: HTML references above 255, the clipboard and the text
// pane all go through it.

#include <string>
#include <string_view>

#include "text/code_pages.h"

namespace lumar {

// Windows-1251 has no character at 0x98; it maps to U+0098 so that every byte survives a
// trip through Unicode and back.
char32_t Windows1251ToUnicode(Byte b);

// True when the code point has a Windows-1251 byte (U+0098 counts, see above).
bool UnicodeToWindows1251(char32_t code_point, Byte& out);

// The system conversion with its default replacement: "?" where Windows-1251 lacks the
// character.
Byte UnicodeToWindows1251OrQuestion(char32_t code_point);

// Whole strings: 8-bit Windows-1251 to UTF-8 and back (the reverse with "?" replacement
// for characters outside Windows-1251; malformed UTF-8 bytes also give "?").
std::string Windows1251ToUtf8(std::string_view text);
std::string Utf8ToWindows1251(std::string_view utf8);

}  // namespace lumar
