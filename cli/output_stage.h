#pragma once
// The write stage: where one input's result goes. Standard output gets it piece by piece as
// it is converted; -o and -i write beside the file and put the result in its place once it
// is whole, so that a failure or an interruption leaves the old file as it was.

#include <string>

#include "cli/file_io.h"
#include "cli/options.h"

namespace lumar::cli {

enum class WriteOutcome { kWritten, kProducerFailed, kWriteFailed };

class OutputStage {
 public:
  OutputStage(const std::string& input, const CliOptions& options, TempFileRegistry& temps);

  bool to_standard_output() const { return path_.empty(); }

  // Runs `produce` with a writer to the destination. kProducerFailed: `produce` gave up
  // (the file is left as it was); kWriteFailed: `error` says why.
  WriteOutcome Write(const ContentProducer& produce, std::string& error);

 private:
  std::string path_;  // empty: standard output
  TempFileRegistry& temps_;
};

}  // namespace lumar::cli
