#pragma once
// Text in any charset the system's converter (iconv of the C library) knows, read into
// Unicode: for the charsets that mail and the web label their text with beyond the program's
// own code pages ("iso-8859-1", "gb2312", "shift_jis").

#include <string>
#include <string_view>

namespace lumar {

enum class SystemDecoding {
  kDecoded,
  kUnknownCharset,  // the converter does not know the name
  kInvalidBytes,    // the bytes are not text in that charset
};

// Strict: one byte that the charset has no character for fails the whole text.
SystemDecoding DecodeWithSystemCharset(std::string_view charset, std::string_view bytes,
                                       std::u32string& out);

}  // namespace lumar
