/*
 * Checks how cores are split between parallel inputs and the threads within each, and that results
 * computed out of order are still handed over in argument order.
 */
#include "cli/ordered_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace lumar::cli {
namespace {

TEST(PlanWorkers, KeepsTheTotalNearTheCores) {
  struct Case {
    std::size_t inputs;
    unsigned cores;
    unsigned workers;
    int detection_threads;
  };
  // Four inputs on 15 cores get 15 / 4 = 3 threads each, leaving three cores idle; zero cores
  // counts as one.
  const Case cases[] = {
      {1, 15, 1, 15}, {3, 15, 3, 5}, {4, 15, 4, 3}, {40, 15, 15, 1}, {2, 1, 1, 1}, {5, 0, 1, 1},
  };
  for (const auto& c : cases) {
    const WorkerPlan plan = PlanWorkers(c.inputs, c.cores);
    EXPECT_EQ(plan.input_workers, c.workers) << c.inputs << " on " << c.cores;
    EXPECT_EQ(plan.detection_threads, c.detection_threads) << c.inputs << " on " << c.cores;
  }
}

TEST(RunInOrder, DeliversInArgumentOrderWhateverFinishesFirst) {
  const std::size_t count = 12;
  std::vector<std::size_t> delivered;
  // With four workers, input 3 sleeps 27 ms and input 0 sleeps 36 ms, so later results must wait
  // for input 0.
  RunInOrder(
      count, 4,
      [&](std::size_t k) {
        // The earlier inputs take longest.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * (count - k)));
        InputOutcome outcome;
        outcome.report = std::to_string(k);
        return outcome;
      },
      [&](std::size_t k, InputOutcome& outcome) {
        EXPECT_EQ(outcome.report, std::to_string(k));
        delivered.push_back(k);
      });
  // Stops here on a short count, since the loop below indexes up to count.
  ASSERT_EQ(delivered.size(), count);
  for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(delivered[k], k);
}

TEST(RunInOrder, NothingToDo) {
  int calls = 0;
  RunInOrder(
      0, 4, [&](std::size_t) { return ++calls, InputOutcome{}; },
      [&](std::size_t, InputOutcome&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace lumar::cli
