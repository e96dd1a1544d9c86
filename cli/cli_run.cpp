#include "cli/cli_run.h"

#include "text/charsets.h"
#include "text/code_page_names.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>

#include "cli/convert_stage.h"
#include "cli/json_report.h"
#include "cli/mail_web_input.h"
#include "cli/output_stage.h"
#include "cli/output_text.h"
#include "cli/reading_stage.h"
#include "engine/chain_tables.h"
#include "engine/conversion_run.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"
#include "engine/mail_web_report.h"
#include "engine/settings_record.h"
#include "engine/unicode_choice.h"
#include "engine/word_lists.h"
#include "text/code_page_names.h"
#include "text/line_breaks.h"
#include "text/utf8_text.h"
#include "text/utf8_validation.h"
#include "text/windows1251.h"

namespace lumar::cli {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> AsUtf8(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const auto& line : lines) out.push_back(Windows1251ToUtf8(line));
  return out;
}

std::vector<std::string> WordsOf(const std::string& spaced) {
  std::vector<std::string> words;
  std::istringstream in(spaced);
  for (std::string word; in >> word;) words.push_back(Windows1251ToUtf8(word));
  return words;
}

// The decodings done on the input before it was read come first in the report.
std::vector<std::string> MailWebLines(const InputOutcome& outcome, bool english) {
  std::vector<std::string> lines;
  for (const auto& line : MailWebReportLines(outcome.mail_web, english))
    lines.push_back(Windows1251ToUtf8(line));
  return lines;
}

// What the input's decoding before it was read did (its lines go first in the report), or
// else what the run's own mail and web stage did (its lines are in the run's report).
void AddMailWeb(const InputOutcome& outcome, const MailWebDone& in_run, bool english,
                InputReport& r) {
  const bool before = outcome.mail_web.decoded() || !outcome.mail_web.notes.empty();
  const MailWebDone& done = before ? outcome.mail_web : in_run;
  r.encoded_words = done.encoded_words;
  r.percent_escapes = done.percent_escapes;
  r.language_escapes = done.language_escapes;
  for (const EncodedWordEntry& entry : EncodedWordEntries(done))
    r.encoded_word_notes.push_back({entry.kind, entry.word, entry.label, entry.read_as});
  const std::vector<std::string> lines = MailWebLines(outcome, english);
  r.report.insert(r.report.begin(), lines.begin(), lines.end());
}

using NamedChain = std::vector<std::pair<std::string, std::string>>;

NamedChain ChainNames(const Chain& chain) {
  NamedChain names;
  const auto& pairs = CandidatePairs();
  for (const std::uint8_t step : chain) {
    if (step == 0) continue;
    names.emplace_back(CodePageName(pairs[step].source), CodePageName(pairs[step].target));
  }
  return names;
}

// What the input was in: the given source, or, once detection succeeded, the code page
// the first wrong conversion read it in (UTF-8 when it was read as UTF-8 first).
std::optional<std::string> SourceCharset(const CliOptions& options, const EngineState& state) {
  if (options.source != kAuto) return std::string(IconvName(options.source));
  if (!state.detected) return std::nullopt;
  if (state.utf8_source) return std::string(IconvName(NamedCharset{kWindows, true}));
  const auto& pairs = CandidatePairs();
  for (const std::uint8_t step : state.detection.best_chain) {
    if (step != 0) return std::string(IconvName(pairs[step].source));
  }
  return std::string(IconvName(kWindows));
}

InputReport BuildReport(const std::string& path, const CliOptions& options,
                        const EngineState& state, const HeadlessWindow& window) {
  InputReport r;
  r.input = path;
  r.source = options.source == kAuto ? "Auto" : std::string(CodePageName(options.source));
  r.target = options.utf8_output ? "UTF-8" : std::string(CodePageName(options.target));
  r.source_charset = SourceCharset(options, state);
  r.target_charset = IconvName(NamedCharset{options.target, options.utf8_output});
  if (options.source == kAuto) {
    r.detected = state.detected;
    r.percent = state.detection.best_percentage;
    r.chain = ChainNames(state.detection.best_chain);
  } else {
    r.chain.emplace_back(CodePageName(options.source), CodePageName(options.target));
  }
  r.thorough = options.thorough;
  if (options.source == kAuto && state.detection.weighed) {
    r.confidence = state.detection.confidence;
    r.confirmed_percent = state.detection.confirmed_percent;
  }
  for (const ThoroughCandidate& candidate : state.detection.thorough_runners_up) {
    r.runners_up.push_back(
        {ChainNames(candidate.chain), candidate.sample_count, candidate.model_score});
  }
  r.utf8_source = state.utf8_source;
  r.base64 = state.base64;
  r.quoted_printable = state.quoted_printable;
  r.utf8_lines = state.utf8_lines;
  r.sample_size = static_cast<int>(state.detection.sample.size());
  r.sample = AsUtf8(state.detection.sample);
  if (state.report) {
    const WordLists lists = BuildWordLists(state);
    r.recognised = WordsOf(lists.recognised);
    r.unknown = WordsOf(lists.unknown);
  }
  r.report = AsUtf8(window.report_pane);
  r.status = Windows1251ToUtf8(window.status);
  return r;
}

std::string TextReport(const std::string& path, const HeadlessWindow& window, bool several_inputs,
                       const std::vector<std::string>& first_lines) {
  std::string out;
  if (several_inputs) out += "==> " + DisplayName(path) + " <==\n";
  for (const auto& line : first_lines) out += line + "\n";
  for (const auto& line : window.report_pane) out += Windows1251ToUtf8(line) + "\n";
  return out;
}

// What is not recognised goes out exactly as it came; -i leaves the file alone.
std::string WhatIsWritten(const CliOptions& options) {
  return options.in_place ? "the file is left as it was" : "the text is written as it was";
}

std::string NotDetectedMessage(const std::string& path, const EngineState& state,
                               const CliOptions& options) {
  const std::string written = WhatIsWritten(options);
  if (state.detection.sample.empty()) {
    return "lumar-cli: " + DisplayName(path) + ": no word to detect a Russian code page from; " +
           written;
  }
  const std::string limit = std::to_string(options.limit);
  if (state.detection.weighed) {
    char confidence[16];
    std::snprintf(confidence, sizeof confidence, "%.2f", state.detection.confidence);
    return "lumar-cli: " + DisplayName(path) + ": not recognised as Russian (best " +
           std::to_string(state.detection.best_percentage) + "%, limit " + limit +
           "%, confidence " + confidence + "); " + written;
  }
  return "lumar-cli: " + DisplayName(path) + ": no source code page reached the limit (best " +
         std::to_string(state.detection.best_percentage) + "%, limit " + limit + "%); " + written;
}

bool Fail(InputOutcome& outcome, const std::string& message) {
  outcome.status = ExitStatus::kError;
  outcome.messages.push_back("lumar-cli: " + message);
  return false;
}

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

// A converted text's lines end at its first NUL byte, as the desktop program reads them, so
// a result of a text holding one would silently lose every byte after it: the input is
// refused instead and nothing is written. A text not recognised still goes out as it came.
bool RefuseNulInResult(const std::string& path, std::string_view text, InputOutcome& outcome) {
  if (!HasNulByte(text)) return false;
  outcome.lines = {};
  outcome.status = ExitStatus::kError;
  outcome.messages.push_back("lumar-cli: " + DisplayName(path) +
                             ": holds a NUL byte, which a converted text cannot carry; nothing "
                             "is written");
  return true;
}

// Reads the input; a file that -i would cut at a NUL byte is refused.
bool LoadInput(const std::string& path, const RunContext& context, InputOutcome& outcome,
               InputStage* stage, WholeInput& input) {
  std::string error;
  if (!input.Load(path, stage, error)) return Fail(outcome, error);
  const std::string_view bytes = input.view();
  if (context.options.in_place && HasNulByte(bytes)) {
    return Fail(outcome, path +
                             ": holds a NUL byte; the text ends there, so writing it back would "
                             "lose what follows. The file is left untouched");
  }
  outcome.line_end = ChooseLineEnd(context.options.eol, bytes);
  return true;
}

// What the report options ask for, and the note on a detection that failed.
void ReportRun(const std::string& path, const RunContext& context, const EngineState& state,
               const HeadlessWindow& window, InputOutcome& outcome) {
  const CliOptions& options = context.options;
  if (options.source == kAuto && !state.detected) {
    outcome.status = ExitStatus::kNotRecognised;
    outcome.messages.push_back(NotDetectedMessage(path, state, options));
  }
  if (options.report == ReportKind::kJson) {
    InputReport r = BuildReport(path, options, state, window);
    AddMailWeb(outcome, state.mail_web_done, options.english, r);
    outcome.report = JsonReportLine(r) + "\n";
  } else if (options.report == ReportKind::kText) {
    outcome.report =
        TextReport(path, window, options.files.size() > 1, MailWebLines(outcome, options.english));
  }
}

void Deliver(const std::string& path, const RunContext& context, const ContentProducer& produce,
             InputOutcome& outcome) {
  const CliOptions& options = context.options;
  const std::string destination = options.in_place ? path : options.output;
  std::string error;
  if (!ReplaceFileAtomically(destination, produce, error, &context.temps)) Fail(outcome, error);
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

InputReport BuildUnicodeReport(const std::string& path, const CliOptions& options,
                               const UnicodeReading& reading) {
  InputReport r;
  r.input = path;
  r.view = "utf-8";
  r.source = options.source == kAuto ? "Auto" : std::string(CodePageName(options.source));
  r.target = options.utf8_output ? "UTF-8" : std::string(CodePageName(options.target));
  r.detected = reading.recognised;
  r.percent = static_cast<int>(reading.confirmed_percent + 0.5);
  r.confidence = reading.confidence;
  r.confirmed_percent = reading.confirmed_percent;
  r.target_charset = IconvName(NamedCharset{options.target, options.utf8_output});
  if (reading.recognised) r.source_charset = "UTF-8";
  for (const UnicodeStep& step : reading.steps) r.unicode_steps.push_back(DescribeStep(step));
  r.sample_size = static_cast<int>(reading.sample_size);
  for (const auto& line : ReportLines(reading, options.english))
    r.report.push_back(Windows1251ToUtf8(line));
  return r;
}

// A well-formed UTF-8 input that holds more than ASCII is read as Unicode, unless the
// source is given or a transfer decoder is asked for. False leaves the input to the 8-bit
// way: not UTF-8, or a short text without a Cyrillic letter that no Unicode reading
// recognised (it may be 8-bit Russian that is UTF-8 by chance).
// `as_it_came` is the input before its mail and web forms were decoded into `bytes`.
void ReportUnicode(const std::string& path, const RunContext& context,
                   const UnicodeReading& reading, InputOutcome& outcome);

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
    Fail(outcome, DisplayName(path) + ": line " + std::to_string(missing->line) + " holds " +
                      DescribeCodePoint(missing->code_point) + ", which " +
                      std::string(CodePageName(options.target)) +
                      " cannot hold; nothing is written (--lossy writes \"?\" in its place)");
    return true;
  }
  DeliverBytes(path, context, as_it_came, encoded, outcome);
  return true;
}

// The report of a Unicode reading, and the note on one that was not recognised.
void ReportUnicode(const std::string& path, const RunContext& context,
                   const UnicodeReading& reading, InputOutcome& outcome) {
  const CliOptions& options = context.options;
  if (options.report == ReportKind::kJson) {
    InputReport r = BuildUnicodeReport(path, options, reading);
    AddMailWeb(outcome, {}, options.english, r);
    outcome.report = JsonReportLine(r) + "\n";
  } else if (options.report == ReportKind::kText) {
    if (options.files.size() > 1) outcome.report = "==> " + DisplayName(path) + " <==\n";
    for (const auto& line : MailWebLines(outcome, options.english)) outcome.report += line + "\n";
    for (const auto& line : ReportLines(reading, options.english))
      outcome.report += Windows1251ToUtf8(line) + "\n";
  }
  if (!reading.recognised) {
    outcome.status = ExitStatus::kNotRecognised;
    outcome.messages.push_back(
        "lumar-cli: " + DisplayName(path) +
        ": not recognised as Russian; the text is written exactly as it "
        "came" +
        std::string(options.in_place ? " and the file is left untouched" : ""));
  }
}

}  // namespace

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
        !ConfirmEightBitReading(state.working_text)) {
      detected = false;
      outcome.status = ExitStatus::kNotRecognised;
      outcome.messages.push_back("lumar-cli: " + DisplayName(path) +
                                 ": not recognised as Russian; the text is written exactly as "
                                 "it came");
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

namespace {

// The text's pieces as they came: a text not recognised, or already right. -i leaves the
// file alone.
void DeliverAsItCame(InputStage& input, const RunContext& context, const std::string& path,
                     InputOutcome& outcome) {
  if (context.options.in_place) return;
  std::string read_error;
  const PieceSource next = [&](std::string& piece, bool& last, std::string& why) {
    return input.NextPiece(piece, last, why);
  };
  const PieceConverter copy = [](std::string_view piece, bool, std::string& out) {
    out.assign(piece);
  };
  OutputStage output(path, context.options, context.temps);
  std::string error;
  const WriteOutcome written = output.Write(
      [&](const ChunkWriter& write) {
        if (!StreamPieces(next, copy, write, 1, read_error)) return false;
        if (!input.ended_at_nul()) return true;
        std::string rest;  // the NUL and what follows it, as they came
        return input.ReadRest(rest, read_error) && write(rest);
      },
      error);
  if (written == WriteOutcome::kProducerFailed) Fail(outcome, read_error);
  if (written == WriteOutcome::kWriteFailed) {
    outcome.standard_output_failed = output.to_standard_output();
    Fail(outcome, error);
  }
}

// The pieces converted by the reading on the threads, written as they come. -i writes back
// only a text that changed.
void DeliverConverted(InputStage& input, const Reading& reading, const RunContext& context,
                      const std::string& path, InputOutcome& outcome) {
  const CliOptions& options = context.options;
  std::atomic<bool> changed{!options.in_place};
  const PieceSource next = [&](std::string& piece, bool& last, std::string& why) {
    return input.NextPiece(piece, last, why);
  };
  const PieceConverter convert = [&](std::string_view piece, bool last, std::string& out) {
    ConvertPiece(reading, piece, last, options.utf8_output, out);
    if (out != piece) changed = true;
  };
  std::string read_error;
  bool unchanged = false;
  OutputStage output(path, options, context.temps);
  std::string error;
  const WriteOutcome written = output.Write(
      [&](const ChunkWriter& write) {
        if (!StreamPieces(next, convert, write, context.detection_threads, read_error))
          return false;
        unchanged = !changed;
        return !unchanged;  // an unchanged file is left as it was
      },
      error);
  if (written == WriteOutcome::kProducerFailed && !unchanged) Fail(outcome, read_error);
  if (written == WriteOutcome::kWriteFailed) {
    outcome.standard_output_failed = output.to_standard_output();
    Fail(outcome, error);
  }
}

// The Base64, quoted-printable and HTML stages and the web escapes join lines and carry
// what they found from one line to the next, so with any of them the text goes through one
// run as a whole.
bool NeedsWholeText(const CliOptions& options) {
  return options.base64 || options.quoted_printable || options.html || options.percent_escapes ||
         options.language_escapes;
}

}  // namespace

std::string DisplayName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

InputOutcome ConvertInput(const std::string& path, const RunContext& context,
                          const PieceSizes* sizes) {
  if (NeedsWholeText(context.options)) return ConvertWholeText(path, context, nullptr);
  PieceSizes chosen;
  chosen.piece = PieceSizeFor(context.detection_threads);
  InputStage input(sizes != nullptr ? *sizes : chosen);
  InputOutcome outcome;
  std::string error;
  Reading reading;
  if (!input.Open(path, error) ||
      !ChooseReading(input, context, DisplayName(path), reading, error)) {
    Fail(outcome, error);
    return outcome;
  }
  switch (reading.way) {
    case ReadingWay::kWholeText:
      return ConvertWholeText(path, context, &input);
    case ReadingWay::kAsItCame:
      if (reading.unicode)
        ReportUnicode(path, context, *reading.unicode, outcome);
      else
        ReportRun(path, context, *reading.state, *reading.window, outcome);
      DeliverAsItCame(input, context, path, outcome);
      return outcome;
    case ReadingWay::kPieces:
      ReportRun(path, context, *reading.state, *reading.window, outcome);
      DeliverConverted(input, reading, context, path, outcome);
      return outcome;
  }
  return outcome;
}

}  // namespace lumar::cli
