#pragma once
// The transfer decoders over the read stage's pieces: percent and language escapes, line
// by line, then Base64, then quoted-printable and HTML. The Base64 stage and the
// quoted-printable and HTML stage carry what they found from one piece to the next (a
// Base64 line's length and the decoded line still growing, a group of soft-broken lines,
// a tag left open), so the text they give, piece after piece, is the text the engine's run
// over the whole input decodes, line for line, in bounded memory.

#include <optional>
#include <string>
#include <string_view>

#include "cli/input_stage.h"
#include "cli/options.h"
#include "decoders/base64.h"
#include "decoders/quoted_printable.h"
#include "text/written_form.h"

namespace lumar::cli {

// Whether the options ask for the Base64, quoted-printable or HTML stage.
bool DecodesTransfer(const CliOptions& options);
// Whether they ask for percent or language escapes.
bool DecodesEscapes(const CliOptions& options);

// The decoded text as pieces of whole lines, each line ended by LF and split as the text
// pane splits it; the text's last line ends as the input's last line did.
class TransferDecoding {
 public:
  // `line_parts`: a decoded line that is still growing may be given in parts, so that the
  // text may end a piece inside a line (Base64 grows a line from many input lines, and
  // quoted-printable from soft-broken ones, where no HTML pass runs; with the
  // quoted-printable stage after Base64, only its parts are given). `guess`: a
  // quoted-printable group is given in parts before any group was decoded, on the guess
  // that it will be (guessed_wrong()).
  explicit TransferDecoding(const CliOptions& options, bool line_parts = false, bool guess = false);

  // The decoded text of `piece` (whole lines of the input) that is settled, appended to
  // `out`.
  void Feed(std::string_view piece, std::string& out);
  // The input has ended: the rest of the decoded text, appended to `out`.
  void Finish(std::string& out);
  // Whether a stage decoded anything so far.
  bool decoded() const;
  // A quoted-printable group given in parts on the guess was, at its end, not one to
  // decode: what was given since it began is wrong, and the text is to be decoded again
  // without the guess.
  bool guessed_wrong() const { return quoted_ && quoted_->guessed_wrong(); }

 private:
  void Put(TextLines&& decoded, std::string& out);

  bool percent_on_;
  bool language_on_;
  WrittenForm form_;  // of the characters language escapes stand for
  bool escapes_decoded_ = false;
  bool base64_on_;
  Base64Decoder base64_;
  std::optional<QuotedDecoder> quoted_;
  bool line_parts_;
  // The latest line waits for the next: only the text's last line may go without its LF.
  std::string waiting_;
  bool line_waits_ = false;
  bool ended_with_break_ = false;
};

// The whole input shown piece by piece: `as_it_came` sees the pieces as read, `decoded`
// the text the transfer decoders make of them. The input goes back to its beginning.
bool ScanWholeDecoded(InputStage& input, TransferDecoding& decoding, const PieceLook& as_it_came,
                      const PieceLook& decoded, std::string& error);

// The next piece of the decoded text (empty at the end); `last`: none follows. With line
// parts, a piece may end inside a line.
bool NextDecodedPiece(InputStage& input, TransferDecoding& decoding, std::string& piece, bool& last,
                      std::string& error);

}  // namespace lumar::cli
