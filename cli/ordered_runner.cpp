/*
 * Splits the machine's cores between inputs and the detection inside each, and runs the
 * conversions. Workers claim indexes from an atomic counter and leave each outcome in the slot of
 * that index; the calling thread waits on the slots in turn. A slow input therefore holds back
 * delivery, but not the conversion of later ones.
 */
#include "cli/ordered_runner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lumar::cli {

WorkerPlan PlanWorkers(std::size_t inputs, unsigned cores) {
  cores = std::max(cores, 1u);
  WorkerPlan plan;
  // With 3 inputs and 8 cores: 3 workers with 8 / 3 = 2 detection threads each. Zero inputs count
  // as one, which keeps the division below defined.
  plan.input_workers =
      static_cast<unsigned>(std::clamp<std::size_t>(inputs, 1, static_cast<std::size_t>(cores)));
  plan.detection_threads = static_cast<int>(std::max(1u, cores / plan.input_workers));
  return plan;
}

void RunInOrder(std::size_t count, unsigned workers,
                const std::function<InputOutcome(std::size_t)>& convert,
                const std::function<void(std::size_t, InputOutcome&)>& deliver) {
  // One at a time on this thread: a worker thread's own heap grows in small steps, which
  // costs a large file more than the thread could give.
  if (workers <= 1 || count <= 1) {
    for (std::size_t k = 0; k < count; ++k) {
      InputOutcome outcome = convert(k);
      deliver(k, outcome);
    }
    return;
  }
  std::vector<std::optional<InputOutcome>> ready(count);
  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<std::size_t> next{0};

  auto work = [&] {
    for (std::size_t k; (k = next.fetch_add(1)) < count;) {
      InputOutcome outcome = convert(k);
      std::lock_guard lock(mutex);
      ready[k] = std::move(outcome);
      changed.notify_all();
    }
  };
  // Declared after the slots, mutex and condition, so its destructor joins the workers before
  // anything they use is destroyed.
  std::vector<std::jthread> threads;
  const auto started = static_cast<unsigned>(std::clamp<std::size_t>(workers, 1, count));
  for (unsigned t = 0; t < started && count > 0; ++t) threads.emplace_back(work);

  for (std::size_t k = 0; k < count; ++k) {
    InputOutcome outcome;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return ready[k].has_value(); });
      outcome = std::move(*ready[k]);
      // The lock ends with this block, so workers can store results while deliver runs.
      ready[k].reset();
    }
    deliver(k, outcome);
  }
}

}  // namespace lumar::cli
