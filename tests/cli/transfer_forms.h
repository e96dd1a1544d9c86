#pragma once
// Texts in the transfer forms the decoders undo, written the plain way a mailer writes them,
// for the tests that compare the streamed run with the whole text's.

#include <algorithm>
#include <string>
#include <string_view>

#include "support/base64_text.h"

namespace lumar::cli::test {

using lumar::test::Base64Lines;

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
