#pragma once
// The misreadings of the UTF-8 era done on purpose, for the benchmark and the tests: what
// a careless program makes of right text.

#include <string>
#include <string_view>
#include <vector>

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

// What a careless misreading leaves of each character of the right text: the character
// itself, and what the misreading made of it when a byte of its UTF-8 was lost (empty when
// none was: the character came through whole and can be read back exactly).
struct CarelessChar {
  std::string right;
  std::string lost;
};

inline std::vector<CarelessChar> CarelessChars(std::string_view utf8, Charset charset, Lost lost) {
  std::vector<CarelessChar> chars;
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Char c = ReadUtf8Char(utf8, at);
    const std::size_t length = c.length == 0 ? 1 : c.length;
    const std::string_view bytes = utf8.substr(at, length);
    bool lacks = false;
    for (const char b : bytes) lacks = lacks || CharsetLacksByte(charset, static_cast<Byte>(b));
    chars.push_back({std::string(bytes), lacks ? ReadBytesAs(bytes, charset, lost) : ""});
    at += length;
  }
  return chars;
}

// The best repair of a careless misreading: every character that came through whole is
// read back, and one whose bytes were partly lost is either put back or left as the
// misreading left it; never another letter. The lost byte cannot be read back from the
// text ("этих" and "стих" lose the same byte as Windows-1252), so the right character
// cannot be asked for there.
inline bool IsBestCarelessRepair(std::string_view out, const std::vector<CarelessChar>& chars) {
  std::size_t at = 0;
  for (const CarelessChar& c : chars) {
    if (out.substr(at, c.right.size()) == c.right) {
      at += c.right.size();
    } else if (!c.lost.empty() && out.substr(at, c.lost.size()) == c.lost) {
      at += c.lost.size();
    } else {
      return false;
    }
  }
  return at == out.size();
}

}  // namespace lumar::forms
