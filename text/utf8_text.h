#pragma once
// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) against code
// points, for text that is read as Unicode (ValidateUtf8 of utf8_validation tells which).

#include <cstddef>
#include <string>
#include <string_view>

namespace lumar {

// Some byte is 0x80 or above.
bool HasNonAscii(std::string_view text);

void AppendUtf8(std::string& out, char32_t code_point);
void AppendUtf8(std::string& out, std::u32string_view text);
std::string EncodeUtf8(std::u32string_view text);

// Strict decoding: false (out emptied) at the first byte that does not start a well-formed
// sequence.
bool DecodeUtf8(std::string_view text, std::u32string& out);

// The well-formed character at text[i]: its code point and length (1 to 4); length 0 when
// the bytes there are not one.
struct Utf8Char {
  char32_t code_point = 0;
  std::size_t length = 0;
};
Utf8Char ReadUtf8Char(std::string_view text, std::size_t i);

}  // namespace lumar
