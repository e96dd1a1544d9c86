#pragma once
// Texts in the transfer forms the decoders undo, written the plain way a mailer writes them,
// for the tests that compare the streamed run with the whole text's.

#include <algorithm>
#include <string>
#include <string_view>

namespace lumar::cli::test {

// `bytes` in Base64 lines of 76 characters (the last one shorter), each ended by `end`.
inline std::string Base64Lines(std::string_view bytes, std::string_view end) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
    unsigned value = 0;
    for (std::size_t k = 0; k < 3; ++k)
      value = value << 8 | (k < n ? static_cast<unsigned char>(bytes[at + k]) : 0U);
    for (std::size_t k = 0; k < 4; ++k)
      encoded += k <= n ? kAlphabet[(value >> (18 - 6 * k)) & 63] : '=';
  }
  std::string text;
  for (std::size_t at = 0; at < encoded.size(); at += 76) {
    text += encoded.substr(at, 76);
    text += end;
  }
  return text;
}

// `text`'s lines in quoted-printable: high bytes, blanks (which a soft-broken line loses at
// its ends) and "=" escaped, lines longer than 60 characters broken softly, each line ended
// by `end`; `escaped_breaks` writes the text's own line ends as escapes on soft-broken lines.
inline std::string QuotedLines(std::string_view text, std::string_view end,
                               bool escaped_breaks = false) {
  std::string out;
  std::size_t column = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const auto b = static_cast<unsigned char>(c);
    std::string piece(1, c);
    if ((c == '\r' || c == '\n') && !escaped_breaks) {
      if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;  // CR LF: one
      out += end;
      column = 0;
      continue;
    }
    if (b >= 0x80 || c == '=' || c == ' ' || c == '\r' || c == '\n') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      piece = {'=', kHex[b >> 4], kHex[b & 15]};
    }
    if (column + piece.size() > 60) {
      out += "=";
      out += end;
      column = 0;
    }
    out += piece;
    column += piece.size();
  }
  const bool ended =
      !escaped_breaks && !text.empty() && (text.back() == '\n' || text.back() == '\r');
  if (!ended) out += end;
  return out;
}

}  // namespace lumar::cli::test
