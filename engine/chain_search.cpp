#include "engine/chain_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>  // std::call_once, std::mutex
#include <string_view>
#include <thread>

#include "decoders/utf8.h"
#include "engine/detection.h"
#include "text/letter_classes.h"
#include "engine/russian_word.h"

namespace lumar {
namespace {

constexpr std::uint8_t kLastPair = kPairCount - 1;
// Steps 4..depth are fixed within a block of depth 4 or more.
constexpr int kFirstOuterStep = 3;  // index of step 4
constexpr int kSweepsPerBlock = kLastPair * kLastPair;

ByteTable IdentityTable() {
  ByteTable t{};
  for (std::size_t b = 0; b < t.size(); ++b) t[b] = static_cast<Byte>(b);
  return t;
}

// first, then second: result[b] = second[first[b]].
ByteTable Compose(const ByteTable& first, const ByteTable& second) {
  ByteTable t{};
  for (std::size_t b = 0; b < t.size(); ++b) t[b] = second[first[b]];
  return t;
}

// inner applied to the byte before outer: result[b] = outer[inner[b]], for high bytes (the
// low half never changes).
void ComposeHigh(const ByteTable& outer, const ByteTable& inner, ByteTable& result) {
  for (std::size_t b = 0; b < 0x80; ++b) result[b] = static_cast<Byte>(b);
  for (std::size_t b = 0x80; b < 0x100; ++b) result[b] = outer[inner[b]];
}

bool IsContinuation(Byte b) {
  return b >= 0x80 && b <= 0xBF;
}

// What the validator makes of a byte: a letter, one that trimming or the cut at a space
// may drop, or one that rejects the word wherever it stands.
bool MayBeDropped(Byte b) {
  return b <= 0x20 || b == 0xA0;
}

struct HighMask {
  std::uint64_t bits[2] = {0, 0};
  void Set(Byte b) {
    const int i = b - 0x80;
    bits[i >> 6] |= std::uint64_t{1} << (i & 63);
  }
  bool Meets(const std::uint64_t (&other)[2]) const {
    return ((bits[0] & other[0]) | (bits[1] & other[1])) != 0;
  }
};

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(12);
constexpr auto kWaitSlice = std::chrono::milliseconds(2);

}  // namespace

const std::array<ByteTable, kPairCount>& PairTables() {
  static const std::array<ByteTable, kPairCount> tables = [] {
    std::array<ByteTable, kPairCount> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
      const CandidatePair& pair = CandidatePairs()[i];
      for (std::size_t b = 0; b < 256; ++b) {
        t[i][b] = ConvertChar(static_cast<Byte>(b), pair.source, pair.target);
      }
    }
    return t;
  }();
  return tables;
}

ByteTable ChainTable(const Chain& chain) {
  ByteTable t = IdentityTable();
  for (const std::uint8_t pair : chain) {
    if (pair != 0) t = Compose(t, PairTables()[pair]);
  }
  return t;
}

int ChainDepth(const Chain& chain) {
  for (int k = kChainSteps - 1; k >= 0; --k) {
    if (chain[static_cast<std::size_t>(k)] != 0) return k + 1;
  }
  return 1;
}

const ReducibleTable& ReducibleSteps() {
  static const ReducibleTable table = [] {
    ReducibleTable t{};
    for (std::size_t p = 1; p < kPairCount; ++p) {
      for (std::size_t q = 1; q < kPairCount; ++q) {
        t[p][q] = CandidatePairs()[p].target == CandidatePairs()[q].source;
      }
    }
    return t;
  }();
  return table;
}

bool IsReducibleStep(std::uint8_t pair, std::uint8_t next_pair) {
  return ReducibleSteps()[pair][next_pair];
}

bool IsReducibleChain(const Chain& chain) {
  for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
    if (IsReducibleStep(chain[k], chain[k + 1])) return true;
  }
  return false;
}

bool NextIrreducibleChain(Chain& chain, int max_depth) {
  do {
    std::size_t k = 0;
    ++chain[k];
    while (chain[k] > kLastPair) {
      chain[k] = 1;
      if (++k == chain.size()) return false;
      ++chain[k];
    }
    if (ChainDepth(chain) > max_depth) return false;
  } while (IsReducibleChain(chain));
  return true;
}

// ---------------------------------------------------------------------------------------
// Scoring

ChainScorer::ChainScorer(const std::vector<std::string>& sample) : words_(sample) {}

// Built when the search first goes past depth 1: an ordinary text is found before that,
// and these tables would cost more than its whole detection.
void ChainScorer::PrepareForms() const {
  std::call_once(forms_ready_, [this] {
    const std::size_t n = words_.size();
    // Counts do not depend on the order of the words, and longer words fail more often:
    // taking them first lets a chain that cannot win give up sooner.
    std::vector<const std::string*> order;
    for (const std::string& word : words_) order.push_back(&word);
    std::stable_sort(order.begin(), order.end(), [](const std::string* a, const std::string* b) {
      return a->size() > b->size();
    });
    forms_.resize(n * kPairCount * kPairCount);
    const auto& pairs = PairTables();
    for (std::size_t s2 = 0; s2 < kPairCount; ++s2) {
      for (std::size_t s1 = 0; s1 < kPairCount; ++s1) {
        for (std::size_t w = 0; w < n; ++w) {
          const std::string& word = *order[w];
          WordForm& form = forms_[(s2 * kPairCount + s1) * n + w];
          form.length = static_cast<std::uint8_t>(std::min(word.size(), form.bytes.size()));
          HighMask mask;
          for (std::size_t i = 0; i < form.length; ++i) {
            const Byte b = pairs[s2][pairs[s1][static_cast<Byte>(word[i])]];
            form.bytes[i] = b;
            if (b >= 0x80) mask.Set(b);
          }
          form.high_bits[0] = mask.bits[0];
          form.high_bits[1] = mask.bits[1];
          HighMask first;
          if (form.length > 0 && form.bytes[0] >= 0x80) first.Set(form.bytes[0]);
          form.first_bit[0] = first.bits[0];
          form.first_bit[1] = first.bits[1];
        }
      }
    }
  });
}

ChainScore ChainScorer::Score(const Chain& chain, bool with_utf8) const {
  const ByteTable table = ChainTable(chain);
  int plain = 0;
  int decoded = 0;
  std::string converted;
  std::string utf8;
  for (const std::string& word : words_) {
    converted = word;
    for (char& c : converted) c = static_cast<char>(table[static_cast<Byte>(c)]);
    if (IsRussianWord(converted)) ++plain;
    if (with_utf8 && Utf8Decode(converted, utf8) && IsRussianWord(utf8)) ++decoded;
  }
  return decoded > plain ? ChainScore{decoded, true} : ChainScore{plain, false};
}

// The high bytes whose image under the sweep's outer table is a letter, and the one whose
// image is the no-break space (the validator cuts the word there, so anything may follow).
//
// Every byte from 0xC0 up is a letter, so a converted word that holds a byte the validator
// rejects holds one of 0x80..0xBF. Its UTF-8 decoding can only be read as Russian when that
// byte ends up inside a sequence whose code point is a letter or may be dropped, and every
// such sequence starts with one of the leads C0..C3, D0, D1, E0 or F0.
struct ChainScorer::SweepTables {
  std::uint64_t not_letter[2] = {0, 0};
  std::uint64_t no_break_space[2] = {0, 0};
  std::uint64_t letter_lead[2] = {0, 0};

  explicit SweepTables(const ByteTable& outer) {
    HighMask bad;
    HighMask space;
    HighMask lead;
    for (int b = 0x80; b < 0x100; ++b) {
      const Byte image = outer[static_cast<std::size_t>(b)];
      if (!IsLetterAfterRepair(image)) bad.Set(static_cast<Byte>(b));
      if (image == 0xA0) space.Set(static_cast<Byte>(b));
      if (IsLetterLead(image)) lead.Set(static_cast<Byte>(b));
    }
    for (int i = 0; i < 2; ++i) {
      not_letter[i] = bad.bits[i];
      no_break_space[i] = space.bits[i];
      letter_lead[i] = lead.bits[i];
    }
  }

  static bool IsLetterLead(Byte b) {
    return (b >= 0xC0 && b <= 0xC3) || b == 0xD0 || b == 0xD1 || b == 0xE0 || b == 0xF0;
  }

  static bool Meets(const std::uint64_t (&word)[2], const std::uint64_t (&set)[2]) {
    return ((word[0] & set[0]) | (word[1] & set[1])) != 0;
  }
};

namespace {

struct MappedWord {
  std::array<char, 16> bytes{};
  std::size_t length = 0;
  std::string_view view() const { return {bytes.data(), length}; }
};

}  // namespace

bool ChainScorer::AcceptedPlain(const WordForm& form, const ByteTable& outer) const {
  MappedWord m;
  m.length = static_cast<std::size_t>(form.length);
  for (std::size_t i = 0; i < m.length; ++i) m.bytes[i] = static_cast<char>(outer[form.bytes[i]]);
  return IsRussianWord(m.view());
}

// Walks the UTF-8 decoding of the converted word and gives up at the first decoded byte
// that must make the validator reject it; only words that may pass are decoded in full.
// plain_cache holds the plain verdict of this word (-1 when not known yet).
bool ChainScorer::AcceptedUtf8(const WordForm& form, const ByteTable& outer,
                               int& plain_cache) const {
  const std::size_t length = form.length;
  // Bytes are converted as the walk reaches them: most words fail on their first.
  auto at = [&](std::size_t i) { return outer[form.bytes[i]]; };
  bool had_sequence = false;
  bool full_check = false;
  for (std::size_t i = 0; i < length && !full_check;) {
    const Byte b1 = at(i);
    Byte out = b1;
    std::size_t used = 1;
    if (b1 >= 0xC0 && i + 1 < length) {
      const Byte b2 = at(i + 1);
      if (IsContinuation(b2)) {
        if (b1 <= 0xDF) {
          out = CodePointToWindows(static_cast<std::uint16_t>(((b1 & 0x1F) << 6) | (b2 & 0x3F)));
          used = 2;
        } else if (i + 2 < length) {
          const Byte b3 = at(i + 2);
          if (IsContinuation(b3)) {
            out = CodePointToWindows(
                static_cast<std::uint16_t>(((b1 & 0x0F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F)));
            used = 3;
          }
        }
      }
    }
    if (used > 1) {
      had_sequence = true;
      if (out == 0) return false;  // the decoding fails: no UTF-8 reading of this word
    }
    i += used;
    if (IsLetterAfterRepair(out)) continue;
    if (!MayBeDropped(out)) return false;
    full_check = true;
  }
  MappedWord m;
  m.length = length;
  for (std::size_t i = 0; i < length; ++i) m.bytes[i] = static_cast<char>(at(i));
  if (!had_sequence && !full_check) {
    if (plain_cache < 0) plain_cache = IsRussianWord(m.view()) ? 1 : 0;
    return plain_cache == 1;
  }
  std::string decoded;
  return Utf8Decode(m.view(), decoded) && IsRussianWord(decoded);
}

void ChainScorer::ScoreLowSteps(const ByteTable& outer, Chain chain, bool with_utf8, int& best,
                                std::vector<ChainCandidate>& out) const {
  const SweepTables tables(outer);
  const auto& reducible = ReducibleSteps();
  const int n = WordCount();
  for (std::uint8_t s2 = 1; s2 <= kLastPair; ++s2) {
    if (reducible[s2][chain[2]]) continue;
    chain[1] = s2;
    for (std::uint8_t s1 = 1; s1 <= kLastPair; ++s1) {
      if (reducible[s1][s2]) continue;
      const int need = best + 1;
      if (need > n) return;
      const WordForm* forms = &forms_[(std::size_t{s2} * kPairCount + s1) * words_.size()];
      ChainScore score;
      if (!ScoreWords(forms, outer, tables, with_utf8, need, score)) continue;
      chain[0] = s1;
      out.push_back({chain, score});
      best = score.count;
    }
  }
}

// Scores one chain's words with the cut-off: false as soon as neither the plain nor the
// decoded count can reach `need` any more.
bool ChainScorer::ScoreWords(const WordForm* forms, const ByteTable& outer,
                             const SweepTables& tables, bool with_utf8, int need,
                             ChainScore& score) const {
  const int n = WordCount();
  int plain = 0;
  int decoded = 0;
  bool plain_alive = true;
  bool decoded_alive = with_utf8;
  for (int w = 0; w < n && (plain_alive || decoded_alive); ++w) {
    const WordForm& form = forms[w];
    const int remaining = n - w - 1;
    int plain_cache = -1;
    const bool has_bad = SweepTables::Meets(form.high_bits, tables.not_letter);
    const bool has_space = SweepTables::Meets(form.high_bits, tables.no_break_space);
    const bool may_pass = !has_bad || has_space;
    if (plain_alive) {
      plain_cache = (may_pass && AcceptedPlain(form, outer)) ? 1 : 0;
      plain += plain_cache;
      plain_alive = plain + remaining >= need;
    }
    if (decoded_alive) {
      // A rejected byte up front is no lead: it stays, and the decoded word fails with it.
      const bool bad_first = SweepTables::Meets(form.first_bit, tables.not_letter) &&
                             !SweepTables::Meets(form.first_bit, tables.no_break_space);
      const bool may_decode =
          may_pass || (!bad_first && SweepTables::Meets(form.high_bits, tables.letter_lead));
      decoded += (may_decode && AcceptedUtf8(form, outer, plain_cache)) ? 1 : 0;
      decoded_alive = decoded + remaining >= need;
    }
  }
  // A side that fell behind ended below `need`, so the other one is the count.
  if (plain_alive && (!decoded_alive || plain >= decoded)) {
    score = {plain, false};
  } else if (decoded_alive) {
    score = {decoded, true};
  } else {
    return false;
  }
  return score.count >= need;
}

void ChainScorer::ScoreBlock(const ChainBlock& block, bool with_utf8, int known_best,
                             std::vector<ChainCandidate>& out) const {
  if (known_best >= WordCount()) return;
  PrepareForms();
  const auto& pairs = PairTables();
  const auto& reducible = ReducibleSteps();
  Chain chain = block.outer;
  ByteTable fixed = IdentityTable();
  for (int k = kFirstOuterStep; k < block.depth; ++k) {
    fixed = Compose(fixed, pairs[chain[static_cast<std::size_t>(k)]]);
  }
  int best = known_best;
  ByteTable outer{};
  const std::uint8_t first_s3 = block.depth >= 3 ? 1 : 0;
  const std::uint8_t last_s3 = block.depth >= 3 ? kLastPair : 0;
  for (std::uint8_t s3 = first_s3; s3 <= last_s3; ++s3) {
    if (reducible[s3][chain[kFirstOuterStep]]) continue;
    ComposeHigh(fixed, pairs[s3], outer);
    chain[2] = s3;
    ScoreLowSteps(outer, chain, with_utf8, best, out);
  }
}

// ---------------------------------------------------------------------------------------
// The search

namespace {

std::vector<ChainBlock> ListBlocks(int max_depth) {
  std::vector<ChainBlock> blocks;
  for (int depth = 2; depth <= max_depth; ++depth) {
    if (depth <= 3) {
      blocks.push_back({depth, Chain{}});
      continue;
    }
    // Steps depth..4, the highest changing slowest; reducible settings are left out.
    ChainBlock block{depth, Chain{}};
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

// The sweeps of step 1 in a block: by step 2 at depth 2, by steps 3 and 2 deeper.
int SweepCount(const ChainBlock& block) {
  return block.depth == 2 ? kLastPair : kSweepsPerBlock;
}

int SweepOf(const ChainBlock& block, const Chain& chain) {
  if (block.depth == 2) return chain[1] - 1;
  return (chain[2] - 1) * kLastPair + (chain[1] - 1);
}

// Feeds block results to the events in search order, with the progress of every sweep.
class BlockMerger {
 public:
  explicit BlockMerger(ChainSearchEvents& events) : events_(events), last_poll_(Clock::now()) {}

  int best = 0;
  bool utf8 = false;

  // True when the search ends here; `end` then says why.
  bool Merge(const ChainBlock& block, const std::vector<ChainCandidate>& candidates,
             SearchEnd& end) {
    int next_sweep = 0;
    for (const ChainCandidate& candidate : candidates) {
      const int sweep = SweepOf(block, candidate.chain);
      ShowSweeps(block, next_sweep, sweep);
      next_sweep = sweep;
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

  // The event loop's turn when it is due; true when Stop has been pressed.
  bool Poll(SearchEnd& end) {
    const auto now = Clock::now();
    if (now - last_poll_ >= kPollInterval) {
      last_poll_ = now;
      events_.ProcessPending();
      utf8 = events_.Utf8Wanted();
    }
    return Stopped(end);
  }

  void ReadUtf8Option() { utf8 = events_.Utf8Wanted(); }

 private:
  bool Stopped(SearchEnd& end) {
    if (!events_.StopRequested()) return false;
    end = SearchEnd::kStopped;
    return true;
  }

  // The progress of sweeps [from, to). From depth 5 on all sweeps of a block show the
  // same depth and bar position, so one call stands for them all.
  void ShowSweeps(const ChainBlock& block, int from, int to) {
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

  ChainSearchEvents& events_;
  Clock::time_point last_poll_;
};

SearchEnd SearchDepthOne(const ChainScorer& scorer, ChainSearchEvents& events, int& best) {
  Chain chain{};
  for (std::uint8_t s1 = 0; s1 <= kLastPair; ++s1) {
    chain[0] = s1;
    const ChainScore score = scorer.Score(chain, events.Utf8Wanted());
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

// Worker threads score blocks ahead of the merge, at most a window of blocks ahead; the
// calling thread merges them strictly in order, so the outcome is the sequential one.
class BlockWorkers {
 public:
  BlockWorkers(const ChainScorer& scorer, const std::vector<ChainBlock>& blocks, std::size_t first,
               int threads, const BlockMerger& merger)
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

  ~BlockWorkers() {
    cancel_.store(true);
    { std::lock_guard lock(mutex_); }
    space_.notify_all();
    for (auto& t : threads_) t.join();
  }

  BlockWorkers(const BlockWorkers&) = delete;
  BlockWorkers& operator=(const BlockWorkers&) = delete;

  SearchEnd MergeAll(BlockMerger& merger) {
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

 private:
  struct Slot {
    std::vector<ChainCandidate> candidates;
    std::exception_ptr error;
    std::atomic<bool> ready{false};
  };

  static constexpr std::size_t kNobody = static_cast<std::size_t>(-1);

  // The merge sleeps only on the block it needs; its worker wakes it.
  void WaitForSlot(std::size_t i, Slot& slot) {
    std::unique_lock lock(mutex_);
    merge_waits_for_.store(i);
    ready_.wait_for(lock, kWaitSlice, [&] { return slot.ready.load(); });
    merge_waits_for_.store(kNobody);
  }

  // Workers far ahead sleep until the merge has moved on by a good part of the window;
  // waking them for every merged block would cost more than the blocks themselves.
  void ReleaseSlot(std::size_t merged) {
    {
      std::lock_guard lock(mutex_);
      merged_.store(merged);
    }
    if (merged % (window_ / 4) == 0 && sleepers_.load() > 0) space_.notify_all();
  }

  void WaitForSpace(std::size_t i) {
    if (i < merged_.load() + window_) return;
    std::unique_lock lock(mutex_);
    sleepers_.fetch_add(1);
    space_.wait(lock, [&] { return cancel_.load() || i < merged_.load() + window_; });
    sleepers_.fetch_sub(1);
  }

  void Work() {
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

  const ChainScorer& scorer_;
  const std::vector<ChainBlock>& blocks_;
  const std::size_t window_;
  std::vector<Slot> slots_;
  std::atomic<std::size_t> next_;
  std::atomic<std::size_t> merged_;
  std::atomic<int> shared_best_;
  std::atomic<bool> shared_utf8_;
  std::atomic<bool> cancel_{false};
  std::atomic<std::size_t> merge_waits_for_{kNobody};
  std::atomic<int> sleepers_{0};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable space_;
  std::vector<std::thread> threads_;
};

int ResolveThreads(int threads) {
  if (threads > 0) return threads;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

}  // namespace

SearchEnd RunChainSearch(const ChainScorer& scorer, const ChainSearchOptions& options,
                         ChainSearchEvents& events) {
  BlockMerger merger(events);
  SearchEnd end = SearchDepthOne(scorer, events, merger.best);
  if (end != SearchEnd::kExhausted || options.max_depth < 2) return end;

  const std::vector<ChainBlock> blocks = ListBlocks(options.max_depth);
  const int threads = ResolveThreads(options.threads);
  // Depths 2 and 3 are one small block each: not worth waking the workers for.
  const std::size_t here = threads == 1 ? blocks.size() : std::min<std::size_t>(2, blocks.size());
  bool ended = false;
  end = SearchBlocksHere(scorer, blocks, 0, here, merger, ended);
  if (ended || here == blocks.size()) return end;

  merger.ReadUtf8Option();
  BlockWorkers workers(scorer, blocks, here, threads, merger);
  return workers.MergeAll(merger);
}

}  // namespace lumar
