#include "cli/whole_text_run.h"

#include "cli/mail_web_input.h"
#include "cli/outcome_report.h"
#include "cli/output_text.h"
#include "cli/reading_stage.h"
#include "engine/conversion_run.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"
#include "engine/unicode_choice.h"
#include "text/charsets.h"
#include "text/code_page_names.h"
#include "text/line_breaks.h"
#include "text/utf8_text.h"
#include "text/utf8_validation.h"

namespace lumar::cli {
namespace {

// The whole input's bytes: read here, or the rest of what the read stage began.
class WholeInput {
 public:
  bool Load(const std::string& path, InputStage* stage, std::string& error) {
    if (stage != nullptr) return stage->ReadRest(bytes_, error);
    InputBytes input;
    if (!input.Load(path, error)) return false;
    bytes_ = std::string(input.view());
    return true;
  }
  std::string_view view() const { return bytes_; }
  void Release() { std::string().swap(bytes_); }

 private:
  std::string bytes_;
};

bool RefuseNulInResult(const std::string& path, std::string_view text, InputOutcome& outcome) {
  if (!HasNulByte(text)) return false;
  RefuseResultForNul(path, outcome);
  return true;
}

bool RefuseWritingBackNul(const std::string& path, InputOutcome& outcome) {
  return outcome.Fail(path +
                      ": holds a NUL byte; the text ends there, so writing it back would "
                      "lose what follows. The file is left untouched");
}

// Reads the input; a file that -i would cut at a NUL byte is refused.
bool LoadInput(const std::string& path, const RunContext& context, InputOutcome& outcome,
               InputStage* stage, WholeInput& input) {
  std::string error;
  if (!input.Load(path, stage, error)) return outcome.Fail(error);
  const std::string_view bytes = input.view();
  if (context.options.in_place && HasNulByte(bytes)) return RefuseWritingBackNul(path, outcome);
  outcome.line_end = ChooseLineEnd(context.options.eol, bytes);
  return true;
}

void Deliver(const std::string& path, const RunContext& context, const ContentProducer& produce,
             InputOutcome& outcome) {
  const CliOptions& options = context.options;
  const std::string destination = options.in_place ? path : options.output;
  std::string error;
  if (!ReplaceFileAtomically(destination, produce, error, &context.temps)) outcome.Fail(error);
}

void DeliverLines(const std::string& path, const RunContext& context, TextLines&& result,
                  InputOutcome& outcome) {
  const CliOptions& options = context.options;
  if (!options.in_place && options.output.empty()) {
    outcome.lines = std::move(result);
    outcome.to_standard_output = true;
    return;
  }
  Deliver(
      path, context,
      [&](const ChunkWriter& write) {
        return WriteLines(result, outcome.line_end, options.utf8_output, write,
                          outcome.end_last_line);
      },
      outcome);
}

bool EndsWithLineBreak(std::string_view text) {
  return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

// The result as bytes: to standard output, to -o, or over the input for -i, where a result
// equal to the input leaves the file untouched (its inode and times too).
void DeliverBytes(const std::string& path, const RunContext& context, std::string_view input,
                  std::string_view result, InputOutcome& outcome) {
  const CliOptions& options = context.options;
  if (!options.in_place && options.output.empty()) {
    outcome.written_pieces.emplace_back(result);
    outcome.pieces_written = true;
    outcome.to_standard_output = true;
    return;
  }
  if (options.in_place && result == input) return;
  Deliver(
      path, context, [&](const ChunkWriter& write) { return write(result); }, outcome);
}

// A well-formed UTF-8 input that holds more than ASCII is read as Unicode, unless the
// source is given or a transfer decoder is asked for. False leaves the input to the 8-bit
// way: not UTF-8, or a short text without a Cyrillic letter that no Unicode reading
// recognised (it may be 8-bit Russian that is UTF-8 by chance).
// `as_it_came` is the input before its mail and web forms were decoded into `bytes`.
bool ConvertUnicode(const std::string& path, const RunContext& context, std::string_view bytes,
                    std::string_view as_it_came, InputOutcome& outcome) {
  const CliOptions& options = context.options;
  if (options.source != kAuto || options.base64 || options.quoted_printable || options.html)
    return false;
  if (!HasNonAscii(bytes) || !ValidateUtf8(bytes)) return false;
  const UnicodeReading reading = ReadUnicodeText(bytes);
  if (!reading.recognised && EightBitReadingsMayCompete(bytes)) return false;
  ReportUnicode(path, context, reading, outcome);
  if (!reading.recognised) {
    DeliverBytes(path, context, as_it_came, as_it_came, outcome);
    return true;
  }
  if (RefuseNulInResult(path, bytes, outcome)) return true;
  if (options.utf8_output) {
    DeliverBytes(path, context, as_it_came, reading.Result(bytes), outcome);
    return true;
  }
  std::string encoded;
  const std::optional<UnencodableChar> missing = EncodeForCodePage(
      reading.Result(bytes), CharsetOfCodePage(options.target), options.lossy, encoded);
  if (missing) {
    outcome.Fail(DisplayName(path) + ": line " + std::to_string(missing->line) + " holds " +
                 DescribeCodePoint(missing->code_point) + ", which " +
                 std::string(CodePageName(options.target)) +
                 " cannot hold; nothing is written (--lossy writes \"?\" in its place)");
    return true;
  }
  DeliverBytes(path, context, as_it_came, encoded, outcome);
  return true;
}

}  // namespace

// A converted text's lines end at its first NUL byte, as the desktop program reads them, so
// a result of a text holding one would silently lose every byte after it: the input is
// refused instead and nothing is written. A text not recognised still goes out as it came.
void RefuseResultForNul(const std::string& path, InputOutcome& outcome) {
  outcome.lines = {};
  outcome.status = ExitStatus::kError;
  outcome.messages.push_back("lumar-cli: " + DisplayName(path) +
                             ": holds a NUL byte, which a converted text cannot carry; nothing "
                             "is written");
}

bool RefuseNulWithoutRun(const std::string& path, const RunContext& context,
                         InputOutcome& outcome) {
  const CliOptions& options = context.options;
  if (options.in_place) {
    RefuseWritingBackNul(path, outcome);
    return true;
  }
  // The Unicode reading, which could leave the text as it came, is tried only when the
  // source is to be detected; the run's report would need the run.
  if (options.source == kAuto || options.report != ReportKind::kNone) return false;
  RefuseResultForNul(path, outcome);
  return true;
}

InputOutcome ConvertWholeText(const std::string& path, const RunContext& context,
                              InputStage* stage) {
  InputOutcome outcome;
  WholeInput input;
  if (!LoadInput(path, context, outcome, stage, input)) return outcome;
  const std::string_view as_it_came = input.view();
  DecodedInput decoded;
  const bool mail_web = DecodeMailWebInput(as_it_came, context.options, decoded);
  if (mail_web) outcome.mail_web = decoded.done;
  const std::string_view bytes = mail_web ? std::string_view(decoded.bytes) : as_it_came;
  if (ConvertUnicode(path, context, bytes, as_it_came, outcome)) return outcome;

  TextLines result;
  bool detected = true;
  {
    EngineState state;
    HeadlessWindow window;
    window.text_pane = SplitIntoLines(bytes);
    SetUpRun(context, state, window);
    if (mail_web) state.mail_web = {EncodedWordChoice::kNone, false, false};  // decoded already
    HookRun(DisplayName(path), context, state, window);
    RunConversion(state, window);
    context.progress.Clear();
    ReportRun(path, context, state, window, outcome);
    detected = context.options.source != kAuto || state.detected;
    // UTF-8 that no Unicode reading recognised and that may be 8-bit by chance: its 8-bit
    // reading must stand on its own.
    if (detected && context.options.source == kAuto && ValidateUtf8(bytes) &&
        !EightBitReadingStands(state)) {
      detected = false;
      ReportUnconfirmed(path, outcome);
    }
    result = std::move(state.working_text);
  }
  // What was not recognised goes out exactly as it came; -i leaves the file alone.
  if (!detected) {
    result = {};
    DeliverBytes(path, context, as_it_came, as_it_came, outcome);
    return outcome;
  }
  if (RefuseNulInResult(path, bytes, outcome)) return outcome;
  outcome.end_last_line = EndsWithLineBreak(bytes);
  if (context.options.in_place) {
    std::string produced;
    WriteLines(
        result, outcome.line_end, context.options.utf8_output,
        [&](std::string_view piece) {
          produced += piece;
          return true;
        },
        outcome.end_last_line);
    result = {};
    DeliverBytes(path, context, as_it_came, produced, outcome);
    return outcome;
  }
  input.Release();
  DeliverLines(path, context, std::move(result), outcome);
  return outcome;
}

}  // namespace lumar::cli
