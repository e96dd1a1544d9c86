/*
 * Scores blocks on worker threads and merges their results on the calling thread in index order.
 * Workers claim indices from a shared counter, fill the slot of that index and raise its ready
 * flag; the merge touches a slot only after seeing that flag. The best count and the UTF-8 option
 * flow back through atomics, which a worker reads as it starts a block.
 */
#include "engine/search_pool.h"

#include <chrono>

namespace lumar {
namespace {

constexpr auto kWaitSlice = std::chrono::milliseconds(2);

}  // namespace

SearchPool::SearchPool(const ChainScorer& scorer, const std::vector<ChainBlock>& blocks,
                       std::size_t first, int threads, const BlockMerger& merger)
    : scorer_(scorer),
      blocks_(blocks),
      slots_(blocks.size()),
      next_(first),
      first_(first),
      shared_best_(merger.best),
      shared_utf8_(merger.utf8) {
  for (int t = 0; t < threads; ++t) threads_.emplace_back([this] { Work(); });
}

// Workers look at the flag only between blocks, so the join waits for the blocks in hand.
SearchPool::~SearchPool() {
  cancel_.store(true);
  for (auto& t : threads_) t.join();
}

SearchEnd SearchPool::MergeAll(BlockMerger& merger) {
  SearchEnd end = SearchEnd::kExhausted;
  for (std::size_t i = first_; i < blocks_.size(); ++i) {
    Slot& slot = slots_[i];
    while (!slot.ready.load()) {
      WaitForSlot(i, slot);
      if (merger.Poll(end)) return end;
      shared_utf8_.store(merger.utf8, std::memory_order_relaxed);
    }
    if (slot.error) std::rethrow_exception(slot.error);
    if (merger.Merge(blocks_[i], slot.candidates, end)) return end;
    // The swap frees the memory, which clear() would keep.
    std::vector<ChainCandidate>().swap(slot.candidates);
    shared_best_.store(merger.best, std::memory_order_relaxed);
    merger.ReadUtf8Option();
    if (merger.Poll(end)) return end;
    shared_utf8_.store(merger.utf8, std::memory_order_relaxed);
  }
  return end;
}

// The merge sleeps only on the block it needs; its worker wakes it.
void SearchPool::WaitForSlot(std::size_t i, Slot& slot) {
  std::unique_lock lock(mutex_);
  merge_waits_for_.store(i);
  ready_.wait_for(lock, kWaitSlice, [&] { return slot.ready.load(); });
  merge_waits_for_.store(kNobody);
}

void SearchPool::Work() {
  for (;;) {
    const std::size_t i = next_.fetch_add(1);
    if (i >= blocks_.size() || cancel_.load(std::memory_order_relaxed)) return;
    Slot& slot = slots_[i];
    try {
      scorer_.ScoreBlock(blocks_[i], shared_utf8_.load(std::memory_order_relaxed),
                         shared_best_.load(std::memory_order_relaxed), slot.candidates);
    } catch (...) {
      slot.error = std::current_exception();
    }
    slot.ready.store(true);
    // Ready is set before this check, and the merge names its block before it tests ready, so at
    // least one sees the other. The lock keeps the notice from falling between the merge's test
    // and its sleep.
    if (merge_waits_for_.load() == i) {
      std::lock_guard lock(mutex_);
      ready_.notify_one();
    }
  }
}

}  // namespace lumar
