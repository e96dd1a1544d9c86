#pragma once
// What every stage of one input's run shares: the options, Stop, the progress display, the
// temporary files an abort removes, and the threads it may use.

#include <atomic>

#include "cli/file_io.h"
#include "cli/options.h"
#include "cli/progress_display.h"

namespace lumar::cli {

struct RunContext {
  const CliOptions& options;
  const std::atomic<bool>& interrupted;  // Ctrl-C: press Stop
  ProgressDisplay& progress;
  TempFileRegistry& temps;
  // Threads for the pieces and for detection; memory does not grow with them.
  int detection_threads = 1;
};

}  // namespace lumar::cli
