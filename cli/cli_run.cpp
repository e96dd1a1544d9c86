#include "cli/cli_run.h"

#include "text/code_page_names.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>

#include "cli/json_report.h"
#include "cli/mail_web_input.h"
#include "cli/output_text.h"
#include "cli/piecewise_run.h"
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

void SetUpWindow(const CliOptions& options, HeadlessWindow& window) {
  window.source_box = options.source == kAuto ? "Auto" : std::string(CodePageName(options.source));
  window.target_box = std::string(CodePageName(options.target));
  window.options[RunOption::kBase64] = options.base64;
  window.options[RunOption::kQuotedPrintable] = options.quoted_printable;
  window.options[RunOption::kHtml] = options.html;
  window.options[RunOption::kUtf8] = options.utf8;
}

void SetUpState(const RunContext& context, EngineState& state) {
  state.cfg = DefaultSettings(0);
  state.cfg.DetectionLimit = context.options.limit;
  state.cfg.English = context.options.english;
  state.cfg.ThoroughDetection = context.options.thorough;
  state.detection_threads = context.detection_threads;
  const CliOptions& options = context.options;
  state.mail_web = {options.mime ? EncodedWordChoice::kAll : EncodedWordChoice::kNone,
                    options.percent_escapes, options.language_escapes};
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

// Ctrl-C and --max-seconds press Stop; the progress display follows the status line and
// the progress bar. Detection calls this between chains.
void HookEvents(const std::string& name, const RunContext& context, EngineState& state,
                HeadlessWindow& window) {
  const Clock::time_point run_started = Clock::now();
  window.on_events = [&, name, run_started, detection_started = Clock::time_point{}]() mutable {
    const auto now = Clock::now();
    if (detection_started == Clock::time_point{}) detection_started = now;
    if (context.interrupted.load(std::memory_order_relaxed)) state.stop = true;
    const auto& limit = context.options.max_seconds;
    if (limit && std::chrono::duration<double>(now - detection_started).count() >= *limit)
      state.stop = true;
    context.progress.Show(name, window.status, window.progress_position, window.progress_maximum,
                          run_started);
  };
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

// Reads the input; a file that -i would cut at a NUL byte is refused.
bool LoadInput(const std::string& path, const RunContext& context, InputOutcome& outcome,
               InputBytes& input) {
  std::string error;
  if (!input.Load(path, error)) return Fail(outcome, error);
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

void DeliverPieces(const std::string& path, const RunContext& context,
                   std::vector<std::string>&& pieces, InputOutcome& outcome) {
  const CliOptions& options = context.options;
  if (!options.in_place && options.output.empty()) {
    outcome.written_pieces = std::move(pieces);
    outcome.pieces_written = true;
    outcome.to_standard_output = true;
    return;
  }
  Deliver(
      path, context,
      [&](const ChunkWriter& write) {
        for (const auto& piece : pieces) {
          if (!write(piece)) return false;
        }
        return true;
      },
      outcome);
}

// A large text that the run treats line by line goes through it in pieces on every core.
bool ConvertInPieces(const std::string& path, const RunContext& context, std::string_view text,
                     InputBytes& input, InputOutcome& outcome) {
  const CliOptions& options = context.options;
  if (!RunsLineByLine(options) || text.size() < kPiecewiseMinimumBytes) return false;
  const auto set_up = [&](EngineState& state, HeadlessWindow& window) {
    SetUpWindow(options, window);
    SetUpState(context, state);
  };
  const auto taken = [&](std::string_view piece) { input.DoneWith(piece); };
  PiecewiseRun run = RunInPieces(text, set_up, outcome.line_end, options.utf8_output,
                                 std::max(1, context.detection_threads), taken);
  if (!run.complete) return false;
  input.Release();
  ReportRun(path, context, *run.state, *run.window, outcome);
  DeliverPieces(path, context, std::move(run.output), outcome);
  return true;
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

Charset TargetCharset(CodePageId target) {
  switch (target) {
    case kDos:
      return Charset::kCp866;
    case kKoi8:
      return Charset::kKoi8R;
    case kIso:
      return Charset::kIso88595;
    default:
      return Charset::kWindows1251;
  }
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
bool ConvertUnicode(const std::string& path, const RunContext& context, std::string_view bytes,
                    std::string_view as_it_came, InputOutcome& outcome) {
  const CliOptions& options = context.options;
  if (options.source != kAuto || options.base64 || options.quoted_printable || options.html)
    return false;
  if (!HasNonAscii(bytes) || !ValidateUtf8(bytes)) return false;
  const UnicodeReading reading = ReadUnicodeText(bytes);
  if (!reading.recognised && EightBitReadingsMayCompete(bytes)) return false;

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
    DeliverBytes(path, context, as_it_came, as_it_came, outcome);
    return true;
  }
  if (options.utf8_output) {
    DeliverBytes(path, context, as_it_came, reading.Result(bytes), outcome);
    return true;
  }
  std::string encoded;
  const std::optional<UnencodableChar> missing = EncodeForCodePage(
      reading.Result(bytes), TargetCharset(options.target), options.lossy, encoded);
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

}  // namespace

std::string DisplayName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

InputOutcome ConvertInput(const std::string& path, const RunContext& context) {
  InputOutcome outcome;
  InputBytes input;
  if (!LoadInput(path, context, outcome, input)) return outcome;
  const std::string_view as_it_came = input.view();
  DecodedInput decoded;
  const bool mail_web = DecodeMailWebInput(as_it_came, context.options, decoded);
  if (mail_web) outcome.mail_web = decoded.done;
  const std::string_view bytes = mail_web ? std::string_view(decoded.bytes) : as_it_came;
  if (ConvertUnicode(path, context, bytes, as_it_came, outcome)) return outcome;
  if (!mail_web &&
      ConvertInPieces(path, context, bytes.substr(0, bytes.find('\0')), input, outcome))
    return outcome;

  TextLines result;
  bool detected = true;
  {
    EngineState state;
    HeadlessWindow window;
    window.text_pane = SplitIntoLines(bytes);
    SetUpWindow(context.options, window);
    SetUpState(context, state);
    if (mail_web) state.mail_web = {EncodedWordChoice::kNone, false, false};  // decoded already
    HookEvents(DisplayName(path), context, state, window);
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
  outcome.end_last_line = EndsWithLineBreak(bytes.substr(0, bytes.find('\0')));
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
