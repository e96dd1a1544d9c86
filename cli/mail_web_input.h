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

// The input's forms decoded piece by piece, as DecodeMailWebInput decodes them over the
// whole input: escapes line by line, encoded-words in the lines of one folded header, which
// wait for the next piece when they end one. The decoded pieces, one after the other, are
// the whole input's decoded text.
class MailWebPieces {
 public:
  explicit MailWebPieces(const CliOptions& options);
  // Whole lines of the input; what is settled of their decoded text is appended to `out`.
  void Feed(std::string_view piece, std::string& out);
  // The input has ended: the rest of the decoded text, appended to `out`.
  void Finish(std::string& out);
  // What was decoded and noted so far.
  const MailWebDone& done() const { return done_; }

 private:
  void Decode(TextLines& lines, std::vector<std::string>& ends, std::string& out);

  MailWebKinds kinds_;
  std::string held_;  // lines of a header that the next piece may fold on
  MailWebDone done_;
};

// The JSON report's list of the encoded-words that were read otherwise or left alone.
struct EncodedWordEntry {
  std::string kind;  // "read-as-other", "malformed", "cut", "unknown-charset", ...
  std::string word;
  std::string label;
  std::string read_as;  // "read-as-other" only
};
std::vector<EncodedWordEntry> EncodedWordEntries(const MailWebDone& done);

}  // namespace lumar::cli
