/*
 * Tries chains in a fixed order until the events accept an improvement, a stop is requested or the
 * list runs out. Depth 1 is scored chain by chain, and its best count becomes the bar for the
 * deeper blocks. Those are listed shallow first: the leading ones, or all of them with one thread,
 * are scored on the calling thread, and SearchPool takes the rest. One BlockMerger carries the
 * best count through both parts.
 */
#include "engine/chain_search.h"

#include <algorithm>
#include <thread>

#include "engine/block_merger.h"
#include "engine/search_pool.h"

namespace lumar {
namespace {

// The blocks of depths min_depth (at least 2) to max_depth in search order.
std::vector<ChainBlock> ListBlocks(int min_depth, int max_depth) {
  std::vector<ChainBlock> blocks;
  for (int depth = std::max(2, min_depth); depth <= max_depth; ++depth) {
    if (depth <= 3) {
      blocks.push_back({depth, Chain{}});
      continue;
    }
    // Steps depth..4, the highest changing slowest; reducible settings are left out.
    ChainBlock block{depth, Chain{}};
    // Sets step k + 1, then recurses to the step below, and adds a block once step 4 is set. At
    // depth 5, step 5 is held while step 4 runs through its values. The top step has no later step
    // to be reducible with, hence the test on k + 1.
    auto fill = [&](auto&& self, int k) -> void {
      if (k < kFirstOuterStep) {
        blocks.push_back(block);
        return;
      }
      for (std::uint8_t v = 1; v <= kLastPair; ++v) {
        block.outer[static_cast<std::size_t>(k)] = v;
        if (k + 1 < depth && IsReducibleStep(v, block.outer[static_cast<std::size_t>(k + 1)]))
          continue;
        self(self, k - 1);
      }
      block.outer[static_cast<std::size_t>(k)] = 0;
    };
    fill(fill, depth - 1);
  }
  return blocks;
}

SearchEnd SearchDepthOne(const ChainScorer& scorer, ChainSearchEvents& events, int& best) {
  Chain chain{};
  for (std::uint8_t s1 = 0; s1 <= kLastPair; ++s1) {
    chain[0] = s1;
    const ChainScore score = scorer.Score(chain, events.Utf8Wanted());
    // Strictly greater, so of two chains with equal counts the earlier one stays.
    if (score.count > best) {
      best = score.count;
      if (events.Improved(chain, score)) return SearchEnd::kImproved;
    }
    if (events.StopRequested()) return SearchEnd::kStopped;
    events.Progress(chain, false);
    events.ProcessPending();
  }
  events.Progress(chain, true);
  return SearchEnd::kExhausted;
}

SearchEnd SearchBlocksHere(const ChainScorer& scorer, const std::vector<ChainBlock>& blocks,
                           std::size_t first, std::size_t last, BlockMerger& merger, bool& ended) {
  std::vector<ChainCandidate> candidates;
  SearchEnd end = SearchEnd::kExhausted;
  for (std::size_t i = first; i < last; ++i) {
    merger.ReadUtf8Option();
    candidates.clear();
    scorer.ScoreBlock(blocks[i], merger.utf8, merger.best, candidates);
    if (merger.Merge(blocks[i], candidates, end) || merger.Poll(end)) {
      ended = true;
      return end;
    }
  }
  ended = false;
  return end;
}

int ResolveThreads(int threads) {
  if (threads > 0) return threads;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

}  // namespace

SearchEnd RunChainSearch(const ChainScorer& scorer, const ChainSearchOptions& options,
                         ChainSearchEvents& events) {
  BlockMerger merger(events);
  merger.best = options.known_best;
  SearchEnd end = SearchEnd::kExhausted;
  if (options.min_depth <= 1) end = SearchDepthOne(scorer, events, merger.best);
  if (end != SearchEnd::kExhausted || options.max_depth < 2) return end;

  const std::vector<ChainBlock> blocks = ListBlocks(options.min_depth, options.max_depth);
  if (blocks.empty()) return end;
  const int threads = ResolveThreads(options.threads);
  // Depths 2 and 3 are one small block each: not worth waking the workers for.
  const auto small = static_cast<std::size_t>(std::count_if(
      blocks.begin(), blocks.end(), [](const ChainBlock& b) { return b.depth <= 3; }));
  // The small blocks come first in the list, so they form a prefix: for depths 1 to 5 they are
  // blocks 0 and 1, and the pool starts at 2.
  const std::size_t here = threads == 1 ? blocks.size() : small;
  bool ended = false;
  end = SearchBlocksHere(scorer, blocks, 0, here, merger, ended);
  if (ended || here == blocks.size()) return end;

  // Read before the pool is given the merger: when the search starts at depth 4 or more, the loop
  // above ran over no block and read nothing.
  merger.ReadUtf8Option();
  SearchPool pool(scorer, blocks, here, threads, merger);
  return pool.MergeAll(merger);
}

}  // namespace lumar
