#pragma once
// What the chain search reports to the detection that runs it, always on the calling
// thread. An interface of its own, so that the search, the merge of its results and the
// detection need not know each other.

#include "engine/chain_scorer.h"
#include "engine/engine_state.h"

namespace lumar {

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

}  // namespace lumar
