#pragma once
// Ctrl-C on the command line: the first one presses Stop for every detection under way,
// the second one ends the program at once (status 130), removing half-written files.
// SIGTERM and SIGHUP end it at once as well, by the same signal, after the same removal.

#include <atomic>
#include <thread>

#include "cli/file_io.h"

namespace lumar::cli {

class InterruptWatcher {
 public:
  // Must be made before any other thread starts: it blocks SIGINT in the calling thread,
  // so every thread started later leaves the signal to the watcher.
  explicit InterruptWatcher(TempFileRegistry& temps);
  InterruptWatcher(const InterruptWatcher&) = delete;
  InterruptWatcher& operator=(const InterruptWatcher&) = delete;
  ~InterruptWatcher();

  const std::atomic<bool>& interrupted() const { return interrupted_; }

 private:
  void Watch();

  TempFileRegistry& temps_;
  std::atomic<bool> interrupted_{false};
  std::thread thread_;
};

}  // namespace lumar::cli
