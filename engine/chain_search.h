#pragma once
// The search over chains of conversions in search order: depth 1 chain by chain, then the
// deeper chains block by block, scored on worker threads and merged in order, so the
// result equals scoring every chain one after the other.

#include "engine/chain_scorer.h"
#include "engine/chain_search_events.h"
#include "engine/chain_tables.h"
#include "engine/engine_state.h"

namespace lumar {

struct ChainSearchOptions {
  int max_depth = kChainSteps;
  int threads = 1;  // 0: every core
  // Above 1: the search goes on from this depth, the shallower chains done, whose best
  // count was `known_best`.
  int min_depth = 1;
  int known_best = 0;
};

// Runs the search in search order; the result equals scoring every chain one after the
// other, whatever the number of threads.
SearchEnd RunChainSearch(const ChainScorer& scorer, const ChainSearchOptions& options,
                         ChainSearchEvents& events);

}  // namespace lumar
