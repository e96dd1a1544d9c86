/*
 * Takes the argument list through to one exit status. RunProgram parses the options, answers help
 * and version at once, and settles the thread count and the file list before any conversion
 * begins. ConvertAll then takes the inputs in order, and each yields an InputOutcome that
 * OrderedDelivery prints and folds into the running status. An input that fails does not stop the
 * ones after it. Results and detect lines go to standard output, reports and messages to standard
 * error.
 */
#include "cli/program.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "cli/cli_run.h"
#include "cli/detect_run.h"
#include "cli/file_io.h"
#include "cli/interrupt_watcher.h"
#include "cli/options.h"
#include "cli/output_text.h"
#include "cli/progress_display.h"

namespace lumar::cli {
namespace {

void ToStandardError(const std::string& text) {
  WriteAll(STDERR_FILENO, text);
}

ExitStatus UsageError(const std::string& message) {
  ToStandardError("lumar-cli: " + message + "\nTry 'lumar-cli --help' for more information.\n");
  return ExitStatus::kError;
}

// -o is for a new result; replacing an input is what -i is for.
std::string OutputNamingAnInput(const CliOptions& options) {
  // An empty result means no conflict; the caller prints any other text as a usage error.
  if (options.output.empty()) return {};
  for (const auto& file : options.files) {
    if (file == options.output || SameFile(file, options.output))
      return "-o " + options.output + " names an input; use -i to replace a file in place";
  }
  return {};
}

// A file named more than once (by another path, or through a link) is replaced once: a
// second run over it would convert the converted text.
void DropRepeatedFiles(CliOptions& options) {
  // Without -i nothing is replaced, so a file named twice is simply converted twice.
  if (!options.in_place) return;
  std::vector<std::string> kept;
  for (const auto& file : options.files) {
    const auto same = [&](const std::string& earlier) { return SameFile(earlier, file); };
    // Each file is compared with those already kept, so the first mention holds its place: a, b, a
    // becomes a, b.
    if (std::none_of(kept.begin(), kept.end(), same)) kept.push_back(file);
  }
  options.files = std::move(kept);
}

// --threads, else LUMAR_THREADS, else the number of cores, each read once for the process.
std::string ChooseThreads(const CliOptions& options, int& threads) {
  if (options.threads) {
    threads = *options.threads;
    return {};
  }
  // A variable that is set but empty still goes to the parser; it does not count as unset.
  if (const char* value = std::getenv("LUMAR_THREADS"); value != nullptr)
    return ParseThreadCount(value, "LUMAR_THREADS", threads);
  // hardware_concurrency may return 0 when the number is not known, hence the floor of one.
  threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  return {};
}

// An exception from one input becomes an error outcome that names it, so the loop in ConvertAll
// goes on to the next. Only std::exception and what derives from it is caught.
InputOutcome ConvertGuarded(const std::string& path, const RunContext& context,
                            std::string& detect_line) {
  try {
    if (context.options.detect) return DetectInput(path, context, detect_line);
    return ConvertInput(path, context);
  } catch (const std::exception& e) {
    InputOutcome outcome;
    outcome.status = ExitStatus::kError;
    outcome.messages.push_back("lumar-cli: " + DisplayName(path) + ": " + e.what());
    return outcome;
  }
}

// Prints one outcome at a time and carries two things from input to input: the status so far and
// whether a standard output failure was already announced. It keeps references, so the options and
// the display must outlive it.
class OrderedDelivery {
 public:
  OrderedDelivery(const CliOptions& options, ProgressDisplay& progress)
      : options_(options), progress_(progress) {}

  void operator()(InputOutcome& outcome, const std::string& detect_line) {
    // The progress line may stand on the same terminal, so it goes before anything else is
    // printed.
    progress_.Clear();
    if (outcome.to_standard_output) WriteStandardOutput(outcome);
    if (!detect_line.empty() && !WriteAll(STDOUT_FILENO, detect_line))
      outcome.standard_output_failed = true;
    if (outcome.standard_output_failed) NoteOutputFailure(outcome);
    if (!outcome.report.empty()) ToStandardError(outcome.report);
    for (const auto& message : outcome.messages) ToStandardError(message + "\n");
    // Comes last because the writes above can still turn the outcome's status into an error.
    status_ = Worse(status_, outcome.status);
  }

  ExitStatus status() const { return status_; }

 private:
  void WriteStandardOutput(InputOutcome& outcome) {
    const auto to_output = [](std::string_view piece) { return WriteAll(STDOUT_FILENO, piece); };
    bool written = true;
    if (outcome.pieces_written) {
      // Once a piece fails, the && skips the rest, so no later piece follows a gap.
      for (const auto& piece : outcome.written_pieces) written = written && to_output(piece);
    } else {
      written = WriteLines(outcome.lines, outcome.line_end, options_.utf8_output, to_output,
                           outcome.end_last_line);
    }
    outcome.lines = {};
    outcome.written_pieces = {};
    // A repeated failure adds nothing here: the first one has already been counted in status_.
    if (written || output_failed_) return;
    output_failed_ = true;  // one message is enough
    outcome.status = ExitStatus::kError;
    outcome.messages.push_back("lumar-cli: cannot write standard output");
  }

  // A streamed result whose writing failed brings its own message, once.
  void NoteOutputFailure(InputOutcome& outcome) {
    outcome.status = ExitStatus::kError;
    if (output_failed_) {
      // The match is on the whole string, so this wording must stay the same wherever the message
      // is made.
      std::erase(outcome.messages, std::string("lumar-cli: cannot write standard output"));
      return;
    }
    output_failed_ = true;
    if (std::find(outcome.messages.begin(), outcome.messages.end(),
                  "lumar-cli: cannot write standard output") == outcome.messages.end())
      outcome.messages.push_back("lumar-cli: cannot write standard output");
  }

  const CliOptions& options_;
  ProgressDisplay& progress_;
  ExitStatus status_ = ExitStatus::kSuccess;
  bool output_failed_ = false;
};

// The inputs one after the other, each with every thread: results reach standard output
// in argument order as they are converted, and memory stays that of one input.
ExitStatus ConvertAll(const CliOptions& options, int threads) {
  // Locals are destroyed in reverse order, so temps outlives the watcher built on it, and progress
  // outlives the delivery that refers to it.
  TempFileRegistry temps;
  InterruptWatcher watcher(temps);
  ProgressDisplay progress(::isatty(STDERR_FILENO) == 1);
  const RunContext context{options, watcher.interrupted(), progress, temps, threads};
  OrderedDelivery delivery(options, progress);
  for (const std::string& path : options.files) {
    std::string detect_line;
    InputOutcome outcome = ConvertGuarded(path, context, detect_line);
    delivery(outcome, detect_line);
  }
  return delivery.status();
}

}  // namespace

ExitStatus RunProgram(const std::vector<std::string>& args) {
  ParseOutcome parsed = ParseOptions(args);
  if (!parsed.error.empty()) return UsageError(parsed.error);
  CliOptions& options = parsed.options;
  if (options.help) {
    WriteAll(STDOUT_FILENO, UsageText());
    return ExitStatus::kSuccess;
  }
  if (options.version) {
    WriteAll(STDOUT_FILENO, std::string(kVersionText) + "\n");
    return ExitStatus::kSuccess;
  }
  int threads = 1;
  // A bad LUMAR_THREADS ends the program like a bad option, but only when --threads is absent.
  if (const std::string error = ChooseThreads(options, threads); !error.empty())
    return UsageError(error);
  // Added before the checks below, so that they and the conversion loop see the same list.
  if (options.files.empty()) options.files.push_back("-");
  if (const std::string refusal = OutputNamingAnInput(options); !refusal.empty())
    return UsageError(refusal);
  DropRepeatedFiles(options);
  return ConvertAll(options, threads);
}

}  // namespace lumar::cli
