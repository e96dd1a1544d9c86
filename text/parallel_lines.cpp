/*
 * Splits a text's lines into contiguous index ranges and runs them on short-lived threads plus the
 * calling one. Copying and comparing total the bytes first, since these decide the thread count.
 * The ranges never overlap, so line access needs no lock.
 */
#include "text/parallel_lines.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace lumar {
namespace {

// Below this a thread costs more than it saves.
constexpr std::size_t kBytesPerThread = 4 << 20;
constexpr std::size_t kMaxThreads = 4;

std::size_t ThreadsFor(std::size_t count, std::size_t bytes) {
  if (bytes < 2 * kBytesPerThread || count < 2) return 1;
  // Read once: the system is asked on every call otherwise, several times for each file.
  static const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
  // Rounded down: 9 MiB gives two threads at most, however many cores there are.
  return std::max<std::size_t>(1, std::min({cores, kMaxThreads, bytes / kBytesPerThread, count}));
}

}  // namespace

void ForEachLineRange(std::size_t count, std::size_t bytes,
                      const std::function<void(std::size_t, std::size_t)>& work) {
  const std::size_t threads = ThreadsFor(count, bytes);
  if (threads <= 1) {
    if (count > 0) work(0, count);
    return;
  }
  // Rounded up, so the ranges may be fewer than the threads: 5 lines over 4 threads give 0-2, 2-4
  // and 4-5.
  const std::size_t step = (count + threads - 1) / threads;
  std::vector<std::thread> workers;
  workers.reserve(threads - 1);
  for (std::size_t begin = step; begin < count; begin += step) {
    workers.emplace_back(work, begin, std::min(count, begin + step));
  }
  work(0, std::min(count, step));
  // The callers' lambdas capture locals by reference, so no worker may outlive this call.
  for (auto& worker : workers) worker.join();
}

std::size_t TextBytes(const TextLines& lines) {
  std::size_t bytes = 0;
  for (const auto& line : lines) bytes += line.size();
  return bytes;
}

void CopyLines(const TextLines& from, TextLines& to) {
  // Sized before the threads start: resizing could move the strings they assign to.
  to.resize(from.size());
  ForEachLineRange(from.size(), TextBytes(from), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) to[i] = from[i];
  });
}

bool SameLines(const TextLines& a, const TextLines& b) {
  if (a.size() != b.size()) return false;
  std::atomic<bool> same{true};
  ForEachLineRange(a.size(), TextBytes(a), [&](std::size_t begin, std::size_t end) {
    // Relaxed is enough: the flag only stops the scan early, and the joins order the final read.
    for (std::size_t i = begin; i < end && same.load(std::memory_order_relaxed); ++i) {
      if (a[i] != b[i]) same = false;
    }
  });
  return same;
}

}  // namespace lumar
