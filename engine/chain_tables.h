#pragma once
// The conversions a chain is made of: the twelve candidate pairs of code pages, each as a
// 256-byte table, the table of a whole chain, and which chains are worth scoring.
//
// A chain whose step k ends in the code page that step k + 1 starts from converts exactly
// like a shorter chain (every conversion passes through Windows-1251 and the tables out of
// it are the exact inverses of the tables into it). That shorter chain comes earlier in
// the search, and an equal count keeps the earlier chain, so such chains are never scored.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/engine_state.h"

namespace lumar {

inline constexpr std::uint8_t kLastPair = kPairCount - 1;

struct CandidatePair {
  CodePageId source;
  CodePageId target;
};
// Pair 0 converts nothing; ISO 8859-5 -> Windows (3) comes before Windows -> ISO (4).
const std::array<CandidatePair, kPairCount>& CandidatePairs();

// Converting a byte by each candidate pair, as whole 256-byte tables.
using ByteTable = std::array<Byte, 256>;
const std::array<ByteTable, kPairCount>& PairTables();

ByteTable IdentityTable();
// first, then second: result[b] = second[first[b]].
ByteTable Compose(const ByteTable& first, const ByteTable& second);
// inner applied to the byte before outer: result[b] = outer[inner[b]], for high bytes (the
// low half never changes).
void ComposeHigh(const ByteTable& outer, const ByteTable& inner, ByteTable& result);

// The table of a whole chain, step 1 first.
ByteTable ChainTable(const Chain& chain);

int ChainDepth(const Chain& chain);
// The number of conversions a chain makes (0 for the empty chain).
std::size_t ChainSteps(const Chain& chain);
// True when some step ends in the code page that the next step starts from.
bool IsReducibleChain(const Chain& chain);
bool IsReducibleStep(std::uint8_t pair, std::uint8_t next_pair);
// [pair][next_pair]; false wherever a pair is 0.
using ReducibleTable = std::array<std::array<bool, kPairCount>, kPairCount>;
const ReducibleTable& ReducibleSteps();

// The chains that are scored, in search order: the empty chain, then depth by depth with
// step 1 changing fastest, leaving out the reducible ones. False after the last chain.
bool NextIrreducibleChain(Chain& chain, int max_depth = kChainSteps);

}  // namespace lumar
