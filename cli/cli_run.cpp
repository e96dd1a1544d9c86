#include "cli/cli_run.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "cli/convert_stage.h"
#include "cli/decoded_pieces.h"
#include "cli/mail_web_input.h"
#include "cli/outcome_report.h"
#include "cli/output_stage.h"
#include "cli/reading_stage.h"
#include "cli/whole_text_run.h"
#include "text/line_breaks.h"
#include "text/utf8_text.h"
#include "text/utf8_validation.h"

namespace lumar::cli {
namespace {

// The text's pieces as they came: a text not recognised, or already right. -i leaves the
// file alone. To standard output a file goes straight from the kernel where it can.
// False: the reading was chosen on the sample alone (TextFacts::rest_unseen), and a piece
// is not right UTF-8 or holds a NUL or a form; what was written is taken back.
bool DeliverAsItCame(InputStage& input, const Reading& reading, const RunContext& context,
                     const std::string& path, InputOutcome& outcome) {
  if (context.options.in_place) return true;
  OutputStage output(path, context.options, context.temps);
  std::string error;
  const bool watched = reading.facts.rest_unseen;
  if (output.to_standard_output() && !watched) {
    switch (input.SendRest(STDOUT_FILENO, error)) {
      case InputStage::SendOutcome::kSent:
        return true;
      case InputStage::SendOutcome::kWriteFailed:
        outcome.standard_output_failed = true;
        outcome.Fail("cannot write standard output");
        return true;
      case InputStage::SendOutcome::kFailed:
        outcome.Fail(error);
        return true;
      case InputStage::SendOutcome::kUnsupported:
        break;  // the pieces below
    }
  }
  std::string read_error;
  Utf8Validator validator;
  bool whole_text = false;
  // What the look over the whole text would have found, piece by piece.
  const auto unseen_differs = [&](std::string_view piece) {
    whole_text =
        input.ended_at_nul() || MayHoldForms(piece, context.options) || !validator.Feed(piece);
    return whole_text;
  };
  const WriteOutcome written = output.Write(
      [&](const ChunkWriter& write) {
        std::string piece;
        for (bool last = false; !last;) {
          if (!input.NextPiece(piece, last, read_error)) return false;
          if (piece.empty()) break;
          if (watched && unseen_differs(piece)) return false;
          if (!write(piece)) return false;
        }
        if (watched) {
          whole_text = !validator.Finish();
          return !whole_text;
        }
        if (!input.ended_at_nul()) return true;
        // The NUL and what follows it, as they came, a block at a time.
        return input.CopyRest(write, read_error);
      },
      error);
  if (whole_text && written == WriteOutcome::kProducerFailed) {
    if (output.TakeBack()) return false;
    outcome.Fail("cannot take back what was written to standard output: " +
                 std::string(std::strerror(errno)));
    return true;
  }
  if (written == WriteOutcome::kProducerFailed) outcome.Fail(read_error);
  if (written == WriteOutcome::kWriteFailed) {
    outcome.standard_output_failed = output.to_standard_output();
    outcome.Fail(error);
  }
  return true;
}

// A reading that is one table lookup per byte converts faster than the kernel reads and
// writes; handing its pieces to other threads would only add the handing.
int ConvertThreads(const Reading& reading, const RunContext& context) {
  return reading.table ? 1 : context.detection_threads;
}

// The pieces converted by the reading on the threads, written as they come. -i writes back
// only a text that changed. False: a piece past the part of the text looked at first holds
// a NUL or a form, which only the whole text's run converts; what was written is taken back.
bool DeliverConverted(InputStage& input, const Reading& reading, const RunContext& context,
                      const std::string& path, InputOutcome& outcome) {
  const CliOptions& options = context.options;
  // A decoded text changed, whatever the reading makes of it.
  std::atomic<bool> changed{!options.in_place || reading.facts.decoded};
  bool whole_text = false;
  // A NUL past what was looked at first, in an input that cannot be read again (a pipe
  // looked at in its first megabytes only): the converted text would end there.
  bool nul_met = false;
  // Through a table a line may be converted in parts: the decoders need not hold it whole.
  // Where the pieces are watched, a quoted-printable group may be given as it comes, on
  // the guess that it is decoded; a wrong guess begins the choice anew.
  TransferDecoding decoding(options, reading.table.has_value(), reading.facts.decoded_unseen);
  Utf8Validator decoded_utf8;
  bool decoded_non_ascii = false;
  // What the look over the decoded text would have found, piece by piece.
  const auto decoded_differs = [&](std::string_view piece, bool last) {
    if (HasNulByte(piece) && (!reading.table || DecodesEscapes(options))) return true;
    if (!reading.watch_decoded_utf8) return false;
    if (!decoded_non_ascii) decoded_non_ascii = HasNonAscii(piece);
    const bool utf8 = decoded_utf8.Feed(piece) && (!last || decoded_utf8.Finish());
    return last && utf8 && (options.source != kAuto || !decoded_non_ascii);
  };
  const PieceSource next = [&](std::string& piece, bool& last, std::string& why) {
    if (reading.decodes) {
      if (!NextDecodedPiece(input, decoding, piece, last, why)) return false;
      nul_met = input.pieces_met_nul();
      if (nul_met) return false;
      if (decoding.guessed_wrong()) return !(whole_text = true);
      if (!reading.facts.decoded_unseen) return true;
      whole_text = decoded_differs(piece, last || piece.empty());
      return !whole_text;
    }
    if (!input.NextPiece(piece, last, why)) return false;
    if (!reading.facts.rest_unseen) {
      nul_met = input.pieces_met_nul();
      return !nul_met;
    }
    whole_text = input.ended_at_nul() || MayHoldForms(piece, options);
    return !whole_text;
  };
  const PieceConverter convert = [&](std::string_view piece, bool last, ConvertedPiece& out) {
    // A decoded piece ends as its text does (inside a line, or with the text's own end).
    ConvertPiece(reading, piece, last || reading.decodes, options.utf8_output, out);
    if (out.view() != piece) changed = true;
  };
  std::string read_error;
  bool unchanged = false;
  OutputStage output(path, options, context.temps);
  std::string error;
  const WriteOutcome written = output.Write(
      [&](const ChunkWriter& write) {
        if (!StreamPieces(next, convert, write, ConvertThreads(reading, context), read_error))
          return false;
        unchanged = !changed;
        return !unchanged;  // an unchanged file is left as it was
      },
      error);
  if (whole_text && written == WriteOutcome::kProducerFailed) {
    if (output.TakeBack()) return false;
    outcome.Fail("cannot take back what was written to standard output: " +
                 std::string(std::strerror(errno)));
    return true;
  }
  if (nul_met && written == WriteOutcome::kProducerFailed) {
    if (output.TakeBack()) {
      RefuseResultForNul(path, outcome);
    } else {
      outcome.Fail(DisplayName(path) +
                   ": holds a NUL byte past its first megabytes, which a converted text cannot "
                   "carry; what was written to standard output stops before it");
    }
    return true;
  }
  if (written == WriteOutcome::kProducerFailed && !unchanged) outcome.Fail(read_error);
  if (written == WriteOutcome::kWriteFailed) {
    outcome.standard_output_failed = output.to_standard_output();
    outcome.Fail(error);
  }
  return true;
}

// The pieces with their mail and web forms decoded, as they come; the text changes, so -i
// writes it back.
void DeliverFormsDecoded(InputStage& input, const RunContext& context, const std::string& path,
                         InputOutcome& outcome) {
  OutputStage output(path, context.options, context.temps);
  std::string read_error;
  std::string error;
  const WriteOutcome written = output.Write(
      [&](const ChunkWriter& write) {
        MailWebPieces decoding(context.options);
        std::string piece;
        std::string decoded;
        for (bool last = false; !last;) {
          if (!input.NextPiece(piece, last, read_error)) return false;
          if (piece.empty()) break;
          decoded.clear();
          decoding.Feed(piece, decoded);
          if (!write(decoded)) return false;
        }
        decoded.clear();
        decoding.Finish(decoded);
        return write(decoded);
      },
      error);
  if (written == WriteOutcome::kProducerFailed) outcome.Fail(read_error);
  if (written == WriteOutcome::kWriteFailed) {
    outcome.standard_output_failed = output.to_standard_output();
    outcome.Fail(error);
  }
}

}  // namespace

namespace {

InputOutcome Failed(const std::string& error) {
  InputOutcome failed;
  failed.Fail(error);
  return failed;
}

// One input from its beginning. `output_taken_back`: what is written may be taken back,
// so the output may begin before the whole text was looked at.
InputOutcome ConvertFromStart(InputStage& input, const std::string& path, const RunContext& context,
                              const PieceSizes* sizes, bool output_taken_back) {
  InputOutcome outcome;
  std::string error;
  Reading reading;
  if (!ChooseReading(input, context, DisplayName(path), output_taken_back, reading, error))
    return Failed(error);
  switch (reading.way) {
    case ReadingWay::kWholeText:
      // An input that holds a NUL byte is not read whole only to be refused.
      if (reading.facts.nul && RefuseNulWithoutRun(path, context, outcome)) return outcome;
      return ConvertWholeText(path, context, &input);
    case ReadingWay::kFormsDecoded:
      outcome.mail_web = reading.forms_done;
      ReportUnicode(path, context, *reading.unicode, outcome);
      DeliverFormsDecoded(input, context, path, outcome);
      return outcome;
    case ReadingWay::kAsItCame:
      outcome.mail_web = reading.forms_done;
      if (reading.unicode)
        ReportUnicode(path, context, *reading.unicode, outcome);
      else
        ReportRun(path, context, *reading.state, *reading.window, outcome);
      if (reading.unconfirmed) ReportUnconfirmed(path, outcome);
      if (reading.facts.rest_unseen && sizes == nullptr) input.set_piece_size(PieceSizes{}.block);
      if (DeliverAsItCame(input, reading, context, path, outcome)) return outcome;
      // Past the sample the text is not right UTF-8 as it came, or holds a NUL or a form:
      // the reading is chosen again over the whole text.
      if (!input.Rewind(error)) return Failed(error);
      return ConvertFromStart(input, path, context, sizes, false);
    case ReadingWay::kPieces:
      if (sizes == nullptr) input.set_piece_size(PieceSizeFor(ConvertThreads(reading, context)));
      ReportRun(path, context, *reading.state, *reading.window, outcome);
      // The converted text would end at the NUL: refused, as one run over the whole text
      // refuses it, without reading the text again.
      if (reading.facts.nul) {
        RefuseResultForNul(path, outcome);
        return outcome;
      }
      if (DeliverConverted(input, reading, context, path, outcome)) return outcome;
      // A NUL or a form past the text's beginning, or a decoded text that reads otherwise:
      // the reading is chosen again over the whole text.
      if (!input.Rewind(error)) return Failed(error);
      return ConvertFromStart(input, path, context, sizes, false);
  }
  return outcome;
}

}  // namespace

InputOutcome ConvertInput(const std::string& path, const RunContext& context,
                          const PieceSizes* sizes) {
  PieceSizes chosen;
  chosen.piece = PieceSizeFor(context.detection_threads);
  InputStage input(sizes != nullptr ? *sizes : chosen);
  std::string error;
  if (!input.Open(path, error)) return Failed(error);
  // Written to standard output, the file itself (`lumar-cli f >> f`) would go on reading
  // back what was just written to it, and grow without end.
  const CliOptions& options = context.options;
  if (!options.in_place && options.output.empty() && input.SameFileAs(STDOUT_FILENO))
    return Failed(DisplayName(path) + ": is standard output too; nothing is written");
  return ConvertFromStart(input, path, context, sizes, OutputCanBeTakenBack(context.options));
}

}  // namespace lumar::cli
