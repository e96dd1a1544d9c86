#pragma once
// The 8-bit character sets that Russian text is commonly misread in, against Unicode. The
// clipboard hands over Unicode; to undo a misreading the program needs back the very bytes
// the other program misread, so it encodes the text in the first set that holds all of it.

#include <string>
#include <string_view>

#include "text/code_pages.h"

namespace lumar {

// In the order the clipboard rule tries them.
enum class Charset {
  kWindows1251,
  kKoi8R,
  kCp866,
  kIso88595,
  kWindows1252,
  kLatin1,
  kMacCyrillic,
};
inline constexpr Charset kClipboardCharsets[] = {Charset::kWindows1251, Charset::kKoi8R,
                                                 Charset::kCp866, Charset::kIso88595,
                                                 Charset::kWindows1252};

// The set of one of the four code pages (Windows-1251 for anything else).
Charset CharsetOfCodePage(CodePageId page);

// A byte the set has no character for. Windows-1251 lacks 0x98 and Windows-1252 five
// bytes; Latin-1 and ISO 8859-5 hold only controls at 0x80..0x9F, which careless programs
// drop. The other sets have a character for every byte.
bool CharsetLacksByte(Charset charset, Byte b);

// Bytes below 0x80 are ASCII in every set. Windows-1252's five unassigned bytes stand for
// the C1 controls of the same number, as the system's own conversion has them; Latin-1 and
// ISO 8859-5 have the C1 controls at 0x80..0x9F anyway. Mac Cyrillic is Apple's current
// table (the euro sign at 0xFF).
char32_t CharsetToUnicode(Charset charset, Byte b);
bool UnicodeToCharset(Charset charset, char32_t code_point, Byte& out);

// True when every character has a byte in the set; out then holds the whole text.
bool EncodeWhole(Charset charset, std::u32string_view text, std::string& out);

// The name people know the set by: "Windows-1251", "KOI8-R", "CP866", "ISO 8859-5",
// "Windows-1252", "Latin-1", "Mac Cyrillic".
std::string_view CharsetName(Charset charset);

// Clipboard text back to the 8-bit text the user saw: the first set of kClipboardCharsets
// that holds every character; failing that, character by character Windows-1251, then
// Windows-1252, then a code point below 256 as its own byte, else "?".
std::string ClipboardTextToBytes(std::u32string_view text);

}  // namespace lumar
