/*
 * Turns the end state of one input's run into the exit status, messages and report text of its
 * InputOutcome. An engine run and a Unicode reading take separate paths, but both fill an
 * InputReport for JSON or join plain lines for text. Lines from the engine are Windows-1251 and
 * become UTF-8 here. The mail and web decoding recorded in the outcome is read, not computed, so
 * it has to be in place before a report is asked for.
 */
#include "cli/outcome_report.h"

#include <cstdio>
#include <sstream>

#include "cli/json_report.h"
#include "cli/mail_web_input.h"
#include "engine/chain_tables.h"
#include "engine/mail_web_report.h"
#include "engine/word_lists.h"
#include "text/code_page_names.h"
#include "text/windows1251.h"

namespace lumar::cli {
namespace {

std::vector<std::string> AsUtf8(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const auto& line : lines) out.push_back(Windows1251ToUtf8(line));
  return out;
}

// Splits while the text is still one byte per character and converts each word afterwards. Runs of
// spaces give no empty words, and an empty string gives an empty list.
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
  // Notes alone are enough: an input whose decoding changed nothing but left a note still takes
  // precedence over the run's own stage. The two records are never merged.
  const bool before = outcome.mail_web.decoded() || !outcome.mail_web.notes.empty();
  const MailWebDone& done = before ? outcome.mail_web : in_run;
  r.encoded_words = done.encoded_words;
  r.percent_escapes = done.percent_escapes;
  r.language_escapes = done.language_escapes;
  for (const EncodedWordEntry& entry : EncodedWordEntries(done))
    r.encoded_word_notes.push_back({entry.kind, entry.word, entry.label, entry.read_as});
  const std::vector<std::string> lines = MailWebLines(outcome, english);
  // Goes in at the front of lines already there, so the run's report must have been filled before
  // this is called.
  r.report.insert(r.report.begin(), lines.begin(), lines.end());
}

using NamedChain = std::vector<std::pair<std::string, std::string>>;

// Each step is an index into CandidatePairs, and 0 stands for no conversion. A chain of 0, 5, 2
// gives two entries, the names of pair 5 and then of pair 2. The index is not checked here, so a
// chain must come from the same table.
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
  // Asked before the chain, because the UTF-8 reading came ahead of the chain's steps; the first
  // step would name a later stage instead of the input itself.
  if (state.utf8_source) return std::string(IconvName(NamedCharset{kWindows, true}));
  const auto& pairs = CandidatePairs();
  for (const std::uint8_t step : state.detection.best_chain) {
    if (step != 0) return std::string(IconvName(pairs[step].source));
  }
  // Detection succeeded with no step to undo, so the text was in the Windows code page already.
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
  // With a given source there was no search: detected and percent keep their defaults, and the
  // chain is the single pair from the given source to the target.
  if (options.source == kAuto) {
    r.detected = state.detected;
    r.percent = state.detection.best_percentage;
    r.chain = ChainNames(state.detection.best_chain);
  } else {
    r.chain.emplace_back(CodePageName(options.source), CodePageName(options.target));
  }
  r.thorough = options.thorough;
  // Only a weighed detection has a confidence to show. Otherwise both fields stay at their
  // defaults, so a run of the original search does not report numbers that were not worked out.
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
  // The word lists are built only when the run kept a report; without one both lists stay empty.
  if (state.report) {
    const WordLists lists = BuildWordLists(state);
    r.recognised = WordsOf(lists.recognised);
    r.unknown = WordsOf(lists.unknown);
  }
  r.report = AsUtf8(window.report_pane);
  r.status = Windows1251ToUtf8(window.status);
  return r;
}

// The lines in first_lines are UTF-8 already and are added as they are, while the pane's lines are
// converted here. Converting both would garble the first group.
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
  // Comes first because a percentage means nothing when no word was sampled; the messages below
  // would quote a best result of nothing.
  if (state.detection.sample.empty()) {
    return "lumar-cli: " + DisplayName(path) + ": no word to detect a Russian code page from; " +
           written;
  }
  const std::string limit = std::to_string(options.limit);
  if (state.detection.weighed) {
    // Two decimals are enough for the message: 0.876 is shown as 0.88. snprintf cuts a longer
    // number to the buffer instead of writing past it.
    char confidence[16];
    std::snprintf(confidence, sizeof confidence, "%.2f", state.detection.confidence);
    return "lumar-cli: " + DisplayName(path) + ": not recognised as Russian (best " +
           std::to_string(state.detection.best_percentage) + "%, limit " + limit +
           "%, confidence " + confidence + "); " + written;
  }
  return "lumar-cli: " + DisplayName(path) + ": no source code page reached the limit (best " +
         std::to_string(state.detection.best_percentage) + "%, limit " + limit + "%); " + written;
}

InputReport BuildUnicodeReport(const std::string& path, const CliOptions& options,
                               const UnicodeReading& reading) {
  InputReport r;
  r.input = path;
  r.view = "utf-8";
  r.source = options.source == kAuto ? "Auto" : std::string(CodePageName(options.source));
  r.target = options.utf8_output ? "UTF-8" : std::string(CodePageName(options.target));
  r.detected = reading.recognised;
  // Adding 0.5 before the cast rounds to the nearest whole percent, since the cast drops the
  // fraction: 87.4 gives 87 and 87.5 gives 88. The unrounded value is kept in confirmed_percent.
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

}  // namespace

void ReportRun(const std::string& path, const RunContext& context, const EngineState& state,
               const HeadlessWindow& window, InputOutcome& outcome) {
  const CliOptions& options = context.options;
  // A source named by the user is taken at its word: only automatic detection can end as not
  // recognised here. The note and status are set whatever kind of report was asked for, even none.
  if (options.source == kAuto && !state.detected) {
    outcome.status = ExitStatus::kNotRecognised;
    outcome.messages.push_back(NotDetectedMessage(path, state, options));
  }
  if (options.report == ReportKind::kJson) {
    InputReport r = BuildReport(path, options, state, window);
    AddMailWeb(outcome, state.mail_web_done, options.english, r);
    outcome.report = JsonReportLine(r) + "\n";
  } else if (options.report == ReportKind::kText) {
    // Only the decoding done before the run is passed as first lines; what the run's own stage did
    // is in the pane already and would appear twice.
    outcome.report =
        TextReport(path, window, options.files.size() > 1, MailWebLines(outcome, options.english));
  }
}

// Sets the status and adds the note but leaves outcome.report alone, so a report built by another
// call is kept.
void ReportUnconfirmed(const std::string& path, InputOutcome& outcome) {
  outcome.status = ExitStatus::kNotRecognised;
  outcome.messages.push_back("lumar-cli: " + DisplayName(path) +
                             ": not recognised as Russian; the text is written exactly as it came");
}

void ReportUnicode(const std::string& path, const RunContext& context,
                   const UnicodeReading& reading, InputOutcome& outcome) {
  const CliOptions& options = context.options;
  if (options.report == ReportKind::kJson) {
    InputReport r = BuildUnicodeReport(path, options, reading);
    // No engine run stands behind a Unicode reading, so an empty record is passed for its stage
    // and only the decoding done beforehand can show up.
    AddMailWeb(outcome, {}, options.english, r);
    outcome.report = JsonReportLine(r) + "\n";
  } else if (options.report == ReportKind::kText) {
    if (options.files.size() > 1) outcome.report = "==> " + DisplayName(path) + " <==\n";
    for (const auto& line : MailWebLines(outcome, options.english)) outcome.report += line + "\n";
    for (const auto& line : ReportLines(reading, options.english))
      outcome.report += Windows1251ToUtf8(line) + "\n";
  }
  // Unlike the engine path, this does not look at options.source: an unrecognised reading gets the
  // note and status even when a source was given.
  if (!reading.recognised) {
    outcome.status = ExitStatus::kNotRecognised;
    outcome.messages.push_back(
        "lumar-cli: " + DisplayName(path) +
        ": not recognised as Russian; the text is written exactly as it "
        "came" +
        std::string(options.in_place ? " and the file is left untouched" : ""));
  }
}

}  // namespace lumar::cli
