#include "cli/program.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>

#include "cli/cli_run.h"
#include "cli/file_io.h"
#include "cli/interrupt_watcher.h"
#include "cli/options.h"
#include "cli/ordered_runner.h"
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
  if (!options.in_place) return;
  std::vector<std::string> kept;
  for (const auto& file : options.files) {
    const auto same = [&](const std::string& earlier) { return SameFile(earlier, file); };
    if (std::none_of(kept.begin(), kept.end(), same)) kept.push_back(file);
  }
  options.files = std::move(kept);
}

InputOutcome ConvertGuarded(const std::string& path, const RunContext& context) {
  try {
    return ConvertInput(path, context);
  } catch (const std::exception& e) {
    InputOutcome outcome;
    outcome.status = ExitStatus::kError;
    outcome.messages.push_back("lumar-cli: " + DisplayName(path) + ": " + e.what());
    return outcome;
  }
}

class OrderedDelivery {
 public:
  OrderedDelivery(const CliOptions& options, ProgressDisplay& progress)
      : options_(options), progress_(progress) {}

  void operator()(std::size_t, InputOutcome& outcome) {
    progress_.Clear();
    if (outcome.to_standard_output) WriteStandardOutput(outcome);
    if (!outcome.report.empty()) ToStandardError(outcome.report);
    for (const auto& message : outcome.messages) ToStandardError(message + "\n");
    status_ = Worse(status_, outcome.status);
  }

  ExitStatus status() const { return status_; }

 private:
  void WriteStandardOutput(InputOutcome& outcome) {
    const auto to_output = [](std::string_view piece) { return WriteAll(STDOUT_FILENO, piece); };
    bool written = true;
    if (outcome.pieces_written) {
      for (const auto& piece : outcome.written_pieces) written = written && to_output(piece);
    } else {
      written = WriteLines(outcome.lines, outcome.line_end, options_.utf8_output, to_output,
                           outcome.end_last_line);
    }
    outcome.lines = {};
    outcome.written_pieces = {};
    if (written || output_failed_) return;
    output_failed_ = true;  // one message is enough
    outcome.status = ExitStatus::kError;
    outcome.messages.push_back("lumar-cli: cannot write standard output");
  }

  const CliOptions& options_;
  ProgressDisplay& progress_;
  ExitStatus status_ = ExitStatus::kSuccess;
  bool output_failed_ = false;
};

ExitStatus ConvertAll(const CliOptions& options) {
  TempFileRegistry temps;
  InterruptWatcher watcher(temps);
  ProgressDisplay progress(::isatty(STDERR_FILENO) == 1);
  const WorkerPlan plan = PlanWorkers(options.files.size(), std::thread::hardware_concurrency());
  const RunContext context{options, watcher.interrupted(), progress, temps, plan.detection_threads};
  OrderedDelivery delivery(options, progress);
  RunInOrder(
      options.files.size(), plan.input_workers,
      [&](std::size_t k) { return ConvertGuarded(options.files[k], context); },
      [&](std::size_t k, InputOutcome& outcome) { delivery(k, outcome); });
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
  if (options.files.empty()) options.files.push_back("-");
  if (const std::string refusal = OutputNamingAnInput(options); !refusal.empty())
    return UsageError(refusal);
  DropRepeatedFiles(options);
  return ConvertAll(options);
}

}  // namespace lumar::cli
