#pragma once
// The misreadings of the UTF-8 era done on purpose, for the benchmark and the tests: what
// a careless program makes of right text.

#include <string>
#include <string_view>

#include "text/charsets.h"
#include "text/utf8_text.h"

namespace lumar::forms {

// What the misreading program does with a byte its set has no character for.
enum class Lost { kRawCodePoint, kDropped, kQuestionMark, kReplacementChar };

// Bytes read in a set and written out again as UTF-8.
inline std::string ReadBytesAs(std::string_view bytes, Charset charset,
                               Lost lost = Lost::kRawCodePoint) {
  std::string out;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && CharsetLacksByte(charset, b)) {
      if (lost == Lost::kDropped) continue;
      if (lost == Lost::kQuestionMark) {
        out.push_back('?');
        continue;
      }
      if (lost == Lost::kReplacementChar) {
        AppendUtf8(out, 0xFFFD);
        continue;
      }
    }
    AppendUtf8(out, CharsetToUnicode(charset, b));
  }
  return out;
}

// UTF-8 text whose bytes were read as `charset`, `times` times over.
inline std::string Utf8ReadAs(std::string text, Charset charset, int times = 1,
                              Lost lost = Lost::kRawCodePoint) {
  for (int k = 0; k < times; ++k) text = ReadBytesAs(text, charset, lost);
  return text;
}

// UTF-8 text written in the code page `written_in`, read as `read_as`, saved as UTF-8.
// False when the text holds a character the code page lacks.
inline bool CodePageReadAs(std::string_view utf8, Charset written_in, Charset read_as,
                           std::string& out) {
  std::u32string text;
  if (!DecodeUtf8(utf8, text)) return false;
  std::string bytes;
  if (!EncodeWhole(written_in, text, bytes)) return false;
  out = ReadBytesAs(bytes, read_as);
  return true;
}

}  // namespace lumar::forms
