#include "cli/output_stage.h"

#include <unistd.h>

namespace lumar::cli {

OutputStage::OutputStage(const std::string& input, const CliOptions& options,
                         TempFileRegistry& temps)
    : path_(options.in_place ? input : options.output), temps_(temps) {}

WriteOutcome OutputStage::Write(const ContentProducer& produce, std::string& error) {
  bool write_failed = false;
  bool producer_failed = false;
  const auto guarded = [&](const ChunkWriter& write) {
    const bool produced = produce([&](std::string_view piece) {
      if (write(piece)) return true;
      write_failed = true;
      return false;
    });
    producer_failed = !produced && !write_failed;
    return produced;
  };
  if (to_standard_output()) {
    const bool done =
        guarded([](std::string_view piece) { return WriteAll(STDOUT_FILENO, piece); });
    if (done) return WriteOutcome::kWritten;
    if (producer_failed) return WriteOutcome::kProducerFailed;
    error = "cannot write standard output";
    return WriteOutcome::kWriteFailed;
  }
  std::string why;
  if (ReplaceFileAtomically(path_, guarded, why, &temps_)) return WriteOutcome::kWritten;
  if (producer_failed) return WriteOutcome::kProducerFailed;
  error = why;
  return WriteOutcome::kWriteFailed;
}

}  // namespace lumar::cli
