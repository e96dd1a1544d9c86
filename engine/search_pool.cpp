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
      window_(static_cast<std::size_t>(threads) * 32),
      slots_(window_),
      next_(first),
      merged_(first),
      shared_best_(merger.best),
      shared_utf8_(merger.utf8) {
  for (int t = 0; t < threads; ++t) threads_.emplace_back([this] { Work(); });
}

SearchPool::~SearchPool() {
  cancel_.store(true);
  { std::lock_guard lock(mutex_); }
  space_.notify_all();
  for (auto& t : threads_) t.join();
}

SearchEnd SearchPool::MergeAll(BlockMerger& merger) {
  SearchEnd end = SearchEnd::kExhausted;
  for (std::size_t i = merged_.load(); i < blocks_.size(); ++i) {
    Slot& slot = slots_[i % window_];
    while (!slot.ready.load()) {
      WaitForSlot(i, slot);
      if (merger.Poll(end)) return end;
      shared_utf8_.store(merger.utf8, std::memory_order_relaxed);
    }
    if (slot.error) std::rethrow_exception(slot.error);
    if (merger.Merge(blocks_[i], slot.candidates, end)) return end;
    slot.ready.store(false, std::memory_order_relaxed);
    shared_best_.store(merger.best, std::memory_order_relaxed);
    ReleaseSlot(i + 1);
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

// Workers far ahead sleep until the merge has moved on by a good part of the window;
// waking them for every merged block would cost more than the blocks themselves.
void SearchPool::ReleaseSlot(std::size_t merged) {
  {
    std::lock_guard lock(mutex_);
    merged_.store(merged);
  }
  if (merged % (window_ / 4) == 0 && sleepers_.load() > 0) space_.notify_all();
}

void SearchPool::WaitForSpace(std::size_t i) {
  if (i < merged_.load() + window_) return;
  std::unique_lock lock(mutex_);
  sleepers_.fetch_add(1);
  space_.wait(lock, [&] { return cancel_.load() || i < merged_.load() + window_; });
  sleepers_.fetch_sub(1);
}

void SearchPool::Work() {
  for (;;) {
    const std::size_t i = next_.fetch_add(1);
    if (i >= blocks_.size()) return;
    WaitForSpace(i);
    if (cancel_.load()) return;
    Slot& slot = slots_[i % window_];
    slot.candidates.clear();
    slot.error = nullptr;
    try {
      scorer_.ScoreBlock(blocks_[i], shared_utf8_.load(std::memory_order_relaxed),
                         shared_best_.load(std::memory_order_relaxed), slot.candidates);
    } catch (...) {
      slot.error = std::current_exception();
    }
    slot.ready.store(true);
    if (merge_waits_for_.load() == i) {
      std::lock_guard lock(mutex_);
      ready_.notify_one();
    }
  }
}

}  // namespace lumar
