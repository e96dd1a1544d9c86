#pragma once
// The write stage: where one input's result goes. Standard output gets it piece by piece as
// it is converted; -o and -i write beside the file and put the result in its place once it
// is whole, so that a failure or an interruption leaves the old file as it was.

#include <sys/types.h>

#include <string>

#include "cli/file_io.h"
#include "cli/options.h"

namespace lumar::cli {

enum class WriteOutcome { kWritten, kProducerFailed, kWriteFailed };

class OutputStage {
 public:
  OutputStage(const std::string& input, const CliOptions& options, TempFileRegistry& temps);

  bool to_standard_output() const { return path_.empty(); }

  // Takes back what Write wrote to standard output (a regular file, see
  // OutputCanBeTakenBack); -o and -i need nothing taken back, as a producer that gives up
  // leaves their file as it was.
  bool TakeBack();

  // Runs `produce` with a writer to the destination. kProducerFailed: `produce` gave up
  // (the file is left as it was); kWriteFailed: `error` says why.
  WriteOutcome Write(const ContentProducer& produce, std::string& error);

 private:
  std::string path_;  // empty: standard output
  off_t start_ = -1;  // where standard output stood when Write began
  TempFileRegistry& temps_;
};

// Whether what goes out for one input can still be taken back before the input is done,
// so that the output may begin before everything about the text is known: -o writes a
// temporary file beside its file (unless the file is a device or a pipe); standard output
// is a regular file written at its end, not shared with standard error. -i is not: it
// writes back only a text that changed, which it knows only at the end.
bool OutputCanBeTakenBack(const CliOptions& options);

}  // namespace lumar::cli
