/*
 * Replays the results of scored blocks to the search's events as a sequential search would give
 * them. Merge walks a block's candidates, fills the gaps between them with progress calls and
 * reports each new best, while Poll gives the event loop its turn between merges. Both end by
 * asking whether a stop was requested.
 */
#include "engine/block_merger.h"

namespace lumar {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(12);
constexpr int kSweepsPerBlock = kLastPair * kLastPair;

// The sweeps of step 1 in a block: by step 2 at depth 2, by steps 3 and 2 deeper.
int SweepCount(const ChainBlock& block) {
  return block.depth == 2 ? kLastPair : kSweepsPerBlock;
}

// Inverse of the step arithmetic in ShowSweeps: below depth 2, steps 2 = 3 and 3 = 2 give sweep
// kLastPair + 2.
int SweepOf(const ChainBlock& block, const Chain& chain) {
  if (block.depth == 2) return chain[1] - 1;
  return (chain[2] - 1) * kLastPair + (chain[1] - 1);
}

}  // namespace

BlockMerger::BlockMerger(ChainSearchEvents& events) : events_(events), last_poll_(Clock::now()) {}

bool BlockMerger::Merge(const ChainBlock& block, const std::vector<ChainCandidate>& candidates,
                        SearchEnd& end) {
  int next_sweep = 0;
  for (const ChainCandidate& candidate : candidates) {
    const int sweep = SweepOf(block, candidate.chain);
    // Stops short of the candidate's own sweep, which is shown only once a later sweep or the
    // block's end is reached; candidates must therefore come in search order.
    ShowSweeps(block, next_sweep, sweep);
    next_sweep = sweep;
    // A tie keeps the earlier chain.
    if (candidate.score.count <= best) continue;
    best = candidate.score.count;
    if (events_.Improved(candidate.chain, candidate.score)) {
      end = SearchEnd::kImproved;
      return true;
    }
  }
  ShowSweeps(block, next_sweep, SweepCount(block));
  return Stopped(end);
}

bool BlockMerger::Poll(SearchEnd& end) {
  const auto now = Clock::now();
  // The stop request is checked on every call, even when no turn is due.
  if (now - last_poll_ >= kPollInterval) {
    last_poll_ = now;
    events_.ProcessPending();
    utf8 = events_.Utf8Wanted();
  }
  return Stopped(end);
}

void BlockMerger::ReadUtf8Option() {
  utf8 = events_.Utf8Wanted();
}

bool BlockMerger::Stopped(SearchEnd& end) {
  if (!events_.StopRequested()) return false;
  end = SearchEnd::kStopped;
  return true;
}

// From depth 5 on all sweeps of a block show the same depth and bar position, so one call
// stands for them all.
void BlockMerger::ShowSweeps(const ChainBlock& block, int from, int to) {
  if (block.depth >= 5 && from < to) to = from + 1;
  for (int sweep = from; sweep < to; ++sweep) {
    Chain chain = block.outer;
    chain[0] = kLastPair;
    if (block.depth == 2) {
      chain[1] = static_cast<std::uint8_t>(sweep + 1);
    } else {
      chain[2] = static_cast<std::uint8_t>(sweep / kLastPair + 1);
      chain[1] = static_cast<std::uint8_t>(sweep % kLastPair + 1);
    }
    events_.Progress(chain, true);
  }
}

}  // namespace lumar
