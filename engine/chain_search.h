#pragma once
// The search over chains of conversions: an exact scorer for one chain, an enumerator of
// the chains worth scoring, and the full search in search order, fast enough to run all
// eight depths while the window stays responsive.
//
// A chain whose step k ends in the code page that step k + 1 starts from converts exactly
// like a shorter chain (every conversion passes through Windows-1251 and the tables out of
// it are the exact inverses of the tables into it). That shorter chain comes earlier in
// the search, and an equal count keeps the earlier chain, so such chains are never scored.

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine_state.h"

namespace lumar {

struct ChainScore {
  int count = 0;
  bool utf8 = false;  // the count was reached on the UTF-8 decoded words
};

// Converting a byte by each candidate pair, as whole 256-byte tables.
using ByteTable = std::array<Byte, 256>;
const std::array<ByteTable, kPairCount>& PairTables();

// The table of a whole chain, step 1 first.
ByteTable ChainTable(const Chain& chain);

int ChainDepth(const Chain& chain);
// True when some step ends in the code page that the next step starts from.
bool IsReducibleChain(const Chain& chain);
bool IsReducibleStep(std::uint8_t pair, std::uint8_t next_pair);
// [pair][next_pair]; false wherever a pair is 0.
using ReducibleTable = std::array<std::array<bool, kPairCount>, kPairCount>;
const ReducibleTable& ReducibleSteps();

// The chains that are scored, in search order: the empty chain, then depth by depth with
// step 1 changing fastest, leaving out the reducible ones. False after the last chain.
bool NextIrreducibleChain(Chain& chain, int max_depth = kChainSteps);

// The chains of one depth with fixed steps from 4 upwards: all of depth 2, all of depth 3,
// and for depth 4 to 8 the 729 irreducible chains under one setting of steps 4..depth.
struct ChainBlock {
  int depth = 2;
  Chain outer{};  // steps 4..depth; the rest are 0
};

struct ChainCandidate {
  Chain chain{};
  ChainScore score;
};

class ChainScorer {
 public:
  explicit ChainScorer(const std::vector<std::string>& sample);

  int WordCount() const { return static_cast<int>(words_.size()); }

  // The exact count of a chain, word by word as the validator judges the converted
  // words, and with UTF-8 the decoded words too.
  ChainScore Score(const Chain& chain, bool with_utf8) const;

  // Appends, in search order, every chain of the block whose count beats `known_best`
  // (raised by each chain appended), with its exact score. A chain left out cannot beat
  // the best count of the search as long as `known_best` is not above it.
  void ScoreBlock(const ChainBlock& block, bool with_utf8, int known_best,
                  std::vector<ChainCandidate>& out) const;

 private:
  // A word converted by steps 1 and 2, for the scoring under the steps above them.
  struct WordForm {
    std::uint64_t high_bits[2] = {0, 0};  // which bytes 0x80..0xFF the word holds
    std::uint64_t first_bit[2] = {0, 0};  // its first byte, when that is one of them
    std::array<Byte, 15> bytes{};
    std::uint8_t length = 0;
  };
  struct SweepTables;

  void PrepareForms() const;
  void ScoreLowSteps(const ByteTable& outer, Chain chain, bool with_utf8, int& best,
                     std::vector<ChainCandidate>& out) const;
  bool ScoreWords(const WordForm* forms, const ByteTable& outer, const SweepTables& tables,
                  bool with_utf8, int need, ChainScore& score) const;
  bool AcceptedPlain(const WordForm& form, const ByteTable& outer) const;
  bool AcceptedUtf8(const WordForm& form, const ByteTable& outer, int& plain_cache) const;

  std::vector<std::string> words_;
  // forms_[(step2 * kPairCount + step1) * words + w].
  mutable std::vector<WordForm> forms_;
  mutable std::once_flag forms_ready_;
};

// What the search reports to the detection that runs it, always on the calling thread.
class ChainSearchEvents {
 public:
  virtual ~ChainSearchEvents() = default;
  // A chain that beats every earlier one; true ends the search.
  virtual bool Improved(const Chain& chain, const ChainScore& score) = 0;
  // After each chain of depth 1 (after_sweep false) and after step 1 has run through its
  // values (after_sweep true; `chain` holds step 1 at its last value).
  virtual void Progress(const Chain& chain, bool after_sweep) = 0;
  // The event loop's turn; called after each chain of depth 1, then every few
  // milliseconds.
  virtual void ProcessPending() = 0;
  virtual bool StopRequested() = 0;
  // Whether the decoded UTF-8 words are scored too; read at least once per block.
  virtual bool Utf8Wanted() = 0;
};

enum class SearchEnd { kImproved, kStopped, kExhausted };

struct ChainSearchOptions {
  int max_depth = kChainSteps;
  int threads = 1;  // 0: every core
};

// Runs the search in search order; the result equals scoring every chain one after the
// other, whatever the number of threads.
SearchEnd RunChainSearch(const ChainScorer& scorer, const ChainSearchOptions& options,
                         ChainSearchEvents& events);

}  // namespace lumar
