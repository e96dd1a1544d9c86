/*
 * Turns the list of candidate conversions into byte tables, folds those into the table of a whole
 * chain, and steps through the chains worth scoring. The pair list is the root of it all:
 * PairTables converts each byte by each pair, ChainTable applies those tables in step order, and
 * ReducibleSteps compares the pairs' code pages so that NextIrreducibleChain can pass over
 * redundant chains. The shared tables are function-local statics, built on first use and constant
 * afterwards, so references to them stay valid.
 */
#include "engine/chain_tables.h"

#include <algorithm>

namespace lumar {
const std::array<CandidatePair, kPairCount>& CandidatePairs() {
  // A chain's steps are indices into this list, so reordering it changes what every chain means
  // and which one the search meets first.
  static constexpr std::array<CandidatePair, kPairCount> kPairs = {{
      {kWindows, kWindows},
      {kWindows, kDos},
      {kWindows, kKoi8},
      {kIso, kWindows},
      {kWindows, kIso},
      {kDos, kWindows},
      {kDos, kKoi8},
      {kDos, kIso},
      {kKoi8, kWindows},
      {kKoi8, kDos},
      {kKoi8, kIso},
      {kIso, kDos},
      {kIso, kKoi8},
  }};
  return kPairs;
}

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

ByteTable IdentityTable() {
  ByteTable t{};
  for (std::size_t b = 0; b < t.size(); ++b) t[b] = static_cast<Byte>(b);
  return t;
}

ByteTable Compose(const ByteTable& first, const ByteTable& second) {
  ByteTable t{};
  for (std::size_t b = 0; b < t.size(); ++b) t[b] = second[first[b]];
  return t;
}

// result may be the same table as inner but not as outer, whose entries are still looked up after
// earlier ones have been written.
void ComposeHigh(const ByteTable& outer, const ByteTable& inner, ByteTable& result) {
  for (std::size_t b = 0; b < 0x80; ++b) result[b] = static_cast<Byte>(b);
  for (std::size_t b = 0x80; b < 0x100; ++b) result[b] = outer[inner[b]];
}

ByteTable ChainTable(const Chain& chain) {
  // Called for every chain read or shown: the identity is built once, and each step is
  // composed in place.
  static const ByteTable identity = IdentityTable();
  const std::array<ByteTable, kPairCount>& pairs = PairTables();
  // Most chains read are the text as it is or one conversion: its table is the pair's own.
  const auto steps = std::count_if(chain.begin(), chain.end(), [](std::uint8_t s) { return s; });
  if (steps == 0) return identity;
  if (steps == 1)
    return pairs[*std::find_if(chain.begin(), chain.end(), [](std::uint8_t s) { return s; })];
  ByteTable t = identity;
  for (const std::uint8_t pair : chain) {
    if (pair == 0) continue;
    const ByteTable& step = pairs[pair];
    // An entry holds the byte's value so far, so it can be overwritten: after steps p and q, entry
    // b has gone from b to p[b] to q[p[b]].
    for (Byte& b : t) b = step[b];
  }
  return t;
}

// The position of the last step in use, not the number of conversions: steps 3, 0, 5 have depth 3
// but ChainSteps gives 2. The empty chain counts as depth 1.
int ChainDepth(const Chain& chain) {
  for (int k = kChainSteps - 1; k >= 0; --k) {
    if (chain[static_cast<std::size_t>(k)] != 0) return k + 1;
  }
  return 1;
}

std::size_t ChainSteps(const Chain& chain) {
  return static_cast<std::size_t>(
      std::count_if(chain.begin(), chain.end(), [](std::uint8_t step) { return step != 0; }));
}

const ReducibleTable& ReducibleSteps() {
  static const ReducibleTable table = [] {
    ReducibleTable t{};
    // Pair 0 stays out of both loops: it has Windows on both sides, so the unused step after any
    // conversion into Windows would make the chain look reducible.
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
      // A wheel that rolls over restarts at 1, not 0, so no gap opens below the last step: the
      // candidate after the single step 12 is 1, 1.
      chain[k] = 1;
      if (++k == chain.size()) return false;
      ++chain[k];
    }
    // Depth never shrinks while counting up, so the first chain that is too deep ends the search.
    // The chain is then left past the limit and is not one to score.
    if (ChainDepth(chain) > max_depth) return false;
  } while (IsReducibleChain(chain));
  return true;
}

}  // namespace lumar
