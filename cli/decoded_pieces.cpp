#include "cli/decoded_pieces.h"

#include "decoders/language_escapes.h"
#include "decoders/percent_escapes.h"
#include "text/charsets.h"
#include "text/line_breaks.h"

namespace lumar::cli {

namespace {

// A part of a line still growing, split where the pane splits a line (at CR LF, LF CR, a
// lone CR or LF; the part never ends at one), each piece but the last ended by LF.
void AppendSplitPart(std::string_view part, std::string& out) {
  for (std::size_t at = 0; at < part.size();) {
    const std::size_t next = std::min(part.find_first_of("\r\n", at), part.size());
    out.append(part.substr(at, next - at));
    if (next == part.size()) break;
    out += '\n';
    const char pair = part[next] == '\r' ? '\n' : '\r';
    at = next + 1 < part.size() && part[next + 1] == pair ? next + 2 : next + 1;
  }
}

}  // namespace

bool DecodesTransfer(const CliOptions& options) {
  return options.base64 || options.quoted_printable || options.html;
}

bool DecodesEscapes(const CliOptions& options) {
  return options.percent_escapes || options.language_escapes;
}

// Escaped characters are written in the code page the text is read in, Windows-1251 while
// detection is to find it, as the engine's run writes them.
TransferDecoding::TransferDecoding(const CliOptions& options, bool line_parts, bool guess)
    : percent_on_(options.percent_escapes),
      language_on_(options.language_escapes),
      form_{false, CharsetOfCodePage(options.source == kAuto ? kWindows : options.source)},
      base64_on_(options.base64) {
  const bool quoted_parts = line_parts && options.quoted_printable && !options.html;
  if (options.quoted_printable || options.html)
    quoted_.emplace(options.quoted_printable, options.html, quoted_parts, guess);
  line_parts_ = line_parts && ((base64_on_ && !quoted_) || quoted_parts);
}

bool TransferDecoding::decoded() const {
  return escapes_decoded_ || base64_.decoded() || (quoted_ && quoted_->decoded());
}

void TransferDecoding::Feed(std::string_view piece, std::string& out) {
  if (piece.empty()) return;
  ended_with_break_ = piece.back() == '\n' || piece.back() == '\r';
  TextLines lines = SplitIntoLines(piece);
  if (percent_on_ && DecodePercentEscapes(lines)) escapes_decoded_ = true;
  if (language_on_ && DecodeLanguageEscapes(lines, form_)) escapes_decoded_ = true;
  if (base64_on_) {
    TextLines decoded;
    base64_.Feed(std::move(lines), decoded);
    lines.swap(decoded);
  }
  if (quoted_) {
    TextLines decoded;
    quoted_->Feed(std::move(lines), decoded);
    lines.swap(decoded);
  }
  Put(std::move(lines), out);
  if (!line_parts_) return;
  // The line that waits is followed by the growing one; what the growing one holds so far
  // is given now, and the rest of it comes as the next line given.
  std::string grown;
  if (quoted_)
    quoted_->TakeOpenLine(grown);
  else
    base64_.TakeOpenLine(grown);
  if (grown.empty()) return;
  if (line_waits_) {
    out += waiting_;
    out += '\n';
    line_waits_ = false;
  }
  AppendSplitPart(grown, out);
}

void TransferDecoding::Finish(std::string& out) {
  TextLines lines;
  if (base64_on_) base64_.Finish(lines);
  if (quoted_) {
    TextLines decoded;
    quoted_->Feed(std::move(lines), decoded);
    quoted_->Finish(decoded);
    lines.swap(decoded);
  }
  Put(std::move(lines), out);
  if (!line_waits_) return;
  out += waiting_;
  if (ended_with_break_) out += '\n';
  line_waits_ = false;
}

// The pane splits a line at the breaks the decoders left in it (escapes of CR and LF, the
// line-break tag), and the run reads the text back from the pane.
void TransferDecoding::Put(TextLines&& decoded, std::string& out) {
  for (std::string& line : SplitPaneLines(std::move(decoded))) {
    if (line_waits_) {
      out += waiting_;
      out += '\n';
    }
    waiting_.swap(line);
    line_waits_ = true;
  }
}

bool ScanWholeDecoded(InputStage& input, TransferDecoding& decoding, const PieceLook& as_it_came,
                      const PieceLook& decoded, std::string& error) {
  std::string text;
  bool looking = true;
  const auto look = [&](std::string_view piece) {
    const bool raw = as_it_came(piece);
    if (!looking) return raw;
    text.clear();
    decoding.Feed(piece, text);
    if (!text.empty()) looking = decoded(text);
    return raw || looking;
  };
  if (!input.ScanWhole(look, error)) return false;
  text.clear();
  decoding.Finish(text);
  if (looking && !text.empty()) decoded(text);
  return true;
}

bool NextDecodedPiece(InputStage& input, TransferDecoding& decoding, std::string& piece, bool& last,
                      std::string& error) {
  piece.clear();
  std::string raw;
  for (;;) {
    bool raw_last = false;
    if (!input.NextPiece(raw, raw_last, error)) return false;
    decoding.Feed(raw, piece);
    last = raw_last || raw.empty();
    if (last) decoding.Finish(piece);
    if (last || !piece.empty()) return true;
  }
}

}  // namespace lumar::cli
