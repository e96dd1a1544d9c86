#pragma once
// Detection's progress on standard error, like the status line and the progress bar of the
// desktop program: only on a terminal, and at most a few times a second.

#include <chrono>
#include <mutex>
#include <string>

namespace lumar::cli {

class ProgressDisplay {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ProgressDisplay(bool enabled) : enabled_(enabled) {}

  // status is Windows-1251. Runs shorter than a moment show nothing.
  void Show(const std::string& name, const std::string& status, int position, int maximum,
            Clock::time_point run_started);
  // Removes the progress line, so that other text starts on a clean line.
  void Clear();

 private:
  bool enabled_;
  std::mutex mutex_;
  bool shown_ = false;
  Clock::time_point last_{};
};

}  // namespace lumar::cli
