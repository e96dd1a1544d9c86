#pragma once
// The merge of scored blocks: their better chains go to the search's events strictly in
// search order, with the progress of every sweep of step 1, and the event loop gets its
// turn every few milliseconds. Whoever scored the blocks, the events see the sequential
// search.

#include <chrono>
#include <vector>

#include "engine/chain_scorer.h"
#include "engine/chain_search_events.h"

namespace lumar {

class BlockMerger {
 public:
  explicit BlockMerger(ChainSearchEvents& events);

  int best = 0;
  bool utf8 = false;

  // True when the search ends here; `end` then says why.
  bool Merge(const ChainBlock& block, const std::vector<ChainCandidate>& candidates,
             SearchEnd& end);

  // The event loop's turn when it is due; true when Stop has been pressed.
  bool Poll(SearchEnd& end);

  void ReadUtf8Option();

 private:
  bool Stopped(SearchEnd& end);
  // The progress of sweeps [from, to).
  void ShowSweeps(const ChainBlock& block, int from, int to);

  ChainSearchEvents& events_;
  std::chrono::steady_clock::time_point last_poll_;
};

}  // namespace lumar
