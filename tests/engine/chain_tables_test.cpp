/*
 * Checks that leaving out reducible chains keeps the search order and loses no conversion.
 */
#include "engine/chain_tables.h"

#include <gtest/gtest.h>

#include <set>

#include "chain_literal.h"

namespace lumar {
namespace {

using namespace test;

TEST(ChainEnumeration, GivesTheIrreducibleChainsInSearchOrder) {
  std::vector<Chain> chains{Chain{}};
  Chain chain{};
  while (NextIrreducibleChain(chain, 3)) chains.push_back(chain);
  // 12 * 9^(depth - 1) per depth: each step after the first has 3 pairs it cannot follow.
  EXPECT_EQ(chains.size(), 1u + 12u + 108u + 972u);

  std::vector<Chain> literal{Chain{}};
  chain = Chain{};
  while (NextLiteralChain(chain, 3)) literal.push_back(chain);
  // Walks both lists together; the final comparison catches extra chains at the end.
  std::size_t at = 0;
  for (const Chain& c : literal) {
    if (IsReducibleChain(c)) continue;
    ASSERT_LT(at, chains.size());
    EXPECT_EQ(chains[at++], c);
  }
  EXPECT_EQ(at, chains.size());
}

TEST(ChainEnumeration, EveryReducibleChainConvertsLikeAnEarlierChain) {
  // Tables of the chains already passed. Each is inserted after its check, so a chain cannot match
  // itself, and a match means the skipped chain could not have beaten the earlier one's score.
  std::set<ByteTable> earlier;
  Chain chain{};
  do {
    const ByteTable table = ChainTable(chain);
    if (IsReducibleChain(chain)) {
      EXPECT_TRUE(earlier.count(table)) << int(chain[0]) << int(chain[1]) << int(chain[2]);
    }
    earlier.insert(table);
  } while (NextLiteralChain(chain, 3));
}

}  // namespace
}  // namespace lumar
