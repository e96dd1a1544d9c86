#pragma once
// UTF-16 little-endian, as the registry editor writes its export files (with a byte order
// mark) and as hex(1) and hex(2) values carry their texts.

#include <optional>
#include <string>
#include <string_view>

namespace lumar {

// A whole UTF-8 text to UTF-16LE and back; an unpaired surrogate reads as U+FFFD, and a
// last odd byte is dropped.
std::string Utf8ToUtf16Le(std::string_view utf8);
std::string Utf16LeToUtf8(std::string_view utf16);

// A Windows-1251 text as UTF-16LE with its terminating NUL, and back (the NUL belongs to
// the format; a character Windows-1251 lacks reads as "?"). None for an odd length.
std::string Windows1251ToUtf16LeWithNul(std::string_view text);
std::optional<std::string> Utf16LeToWindows1251(std::string_view bytes);

}  // namespace lumar
