#pragma once
// The search's thread pool: worker threads take the blocks of chains one after the other and
// score them as far ahead of the merge as they get, while the calling thread merges them
// strictly in order, so the outcome is the sequential one. No worker ever waits for the
// merge: each block has its own slot, and a slot holds only the block's few better chains.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/block_merger.h"
#include "engine/chain_scorer.h"
#include "engine/chain_search_events.h"

namespace lumar {

class SearchPool {
 public:
  // Starts `threads` workers on blocks[first..]; the merger's best count and UTF-8 option
  // are where the workers begin.
  SearchPool(const ChainScorer& scorer, const std::vector<ChainBlock>& blocks, std::size_t first,
             int threads, const BlockMerger& merger);
  ~SearchPool();

  SearchPool(const SearchPool&) = delete;
  SearchPool& operator=(const SearchPool&) = delete;

  // Merges the remaining blocks in order as the workers finish them.
  SearchEnd MergeAll(BlockMerger& merger);

 private:
  struct Slot {
    std::vector<ChainCandidate> candidates;
    std::exception_ptr error;
    std::atomic<bool> ready{false};
  };

  static constexpr std::size_t kNobody = static_cast<std::size_t>(-1);

  void WaitForSlot(std::size_t i, Slot& slot);
  void Work();

  const ChainScorer& scorer_;
  const std::vector<ChainBlock>& blocks_;
  std::vector<Slot> slots_;  // one per block
  std::atomic<std::size_t> next_;
  const std::size_t first_;
  std::atomic<int> shared_best_;
  std::atomic<bool> shared_utf8_;
  std::atomic<bool> cancel_{false};
  std::atomic<std::size_t> merge_waits_for_{kNobody};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::thread> threads_;
};

}  // namespace lumar
