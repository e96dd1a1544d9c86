#pragma once
// Converting several inputs at once while their results come out in argument order.

#include <cstddef>
#include <functional>

#include "cli/cli_run.h"

namespace lumar::cli {

// How many inputs run at once, and how many detection threads each gets, so that the
// total stays near the machine's cores.
struct WorkerPlan {
  unsigned input_workers = 1;
  int detection_threads = 1;
};
WorkerPlan PlanWorkers(std::size_t inputs, unsigned cores);

// convert(k) must not throw. It runs for every k below count on up to `workers` threads; deliver(k,
// outcome) runs on the calling thread, for k = 0, 1, 2, ... in order, as soon as each is ready.
void RunInOrder(std::size_t count, unsigned workers,
                const std::function<InputOutcome(std::size_t)>& convert,
                const std::function<void(std::size_t, InputOutcome&)>& deliver);

}  // namespace lumar::cli
