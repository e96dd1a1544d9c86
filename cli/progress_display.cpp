/*
 * Keeps a single progress line on standard error, each drawing replacing the one before. Show
 * skips calls that come too early in a run or too soon after the last drawing, and Clear wipes
 * only a line that Show has drawn. One mutex covers both the state and the write.
 */
#include "cli/progress_display.h"

#include <unistd.h>

#include <algorithm>

#include "cli/file_io.h"
#include "text/windows1251.h"

namespace lumar::cli {
namespace {

constexpr auto kFirstShow = std::chrono::milliseconds(300);
constexpr auto kInterval = std::chrono::milliseconds(150);
constexpr int kBarWidth = 24;

std::string Bar(int position, int maximum) {
  // With a maximum of 20, position 5 fills 5 * 24 / 20 = 6 marks and position 30 is clamped to a
  // full bar.
  const int filled = maximum > 0 ? std::clamp(position, 0, maximum) * kBarWidth / maximum : 0;
  std::string bar = "[";
  bar.append(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
  bar += ']';
  return bar;
}

}  // namespace

void ProgressDisplay::Show(const std::string& name, const std::string& status, int position,
                           int maximum, Clock::time_point run_started) {
  if (!enabled_) return;
  const auto now = Clock::now();
  if (now - run_started < kFirstShow) return;
  std::lock_guard lock(mutex_);
  // After Clear the next call draws without waiting out the interval.
  if (shown_ && now - last_ < kInterval) return;
  last_ = now;
  shown_ = true;
  const std::string line =
      "\r\033[K" + name + ": " + Windows1251ToUtf8(status) + " " + Bar(position, maximum);
  WriteAll(STDERR_FILENO, line);
}

void ProgressDisplay::Clear() {
  if (!enabled_) return;
  std::lock_guard lock(mutex_);
  if (!shown_) return;
  shown_ = false;
  WriteAll(STDERR_FILENO, "\r\033[K");
}

}  // namespace lumar::cli
