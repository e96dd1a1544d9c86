#pragma once
// The mail and web forms of an input that is read as Unicode (well-formed UTF-8, plain ASCII
// included, with no source or transfer decoder given), decoded before it is read:
// encoded-words (on unless --no-mime), percent escapes (--percent) and language escapes
// (--escapes), characters written as UTF-8. The result is then read like any other input.
// Any other input goes the 8-bit way, whose run decodes them itself.

#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "engine/mail_web_decoding.h"

namespace lumar::cli {

struct DecodedInput {
  std::string bytes;  // the input with its forms decoded, line ends kept
  MailWebDone done;
};

// False when there was nothing to decode or to report: the input is read as it came.
bool DecodeMailWebInput(std::string_view input, const CliOptions& options, DecodedInput& out);

// The percent and language escapes of `piece`, whole lines of the input, decoded as
// DecodeMailWebInput decodes them, appended to `out`; what was decoded joins `done`. They
// are decoded line by line, so the pieces, one after the other, give what the whole input
// gives when it holds no encoded-word (which a folded header carries over lines).
void DecodeEscapesOfPiece(std::string_view piece, const CliOptions& options, std::string& out,
                          MailWebDone& done);

// The JSON report's list of the encoded-words that were read otherwise or left alone.
struct EncodedWordEntry {
  std::string kind;  // "read-as-other", "malformed", "cut", "unknown-charset", ...
  std::string word;
  std::string label;
  std::string read_as;  // "read-as-other" only
};
std::vector<EncodedWordEntry> EncodedWordEntries(const MailWebDone& done);

}  // namespace lumar::cli
