#include "engine/chain_scorer.h"

#include <gtest/gtest.h>

#include "chain_literal.h"

namespace lumar {
namespace {

using namespace test;

TEST(ChainScorer, ScoreEqualsTheLiteralScoreForAnyChain) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    const bool utf8 = round % 2 == 0;
    const auto sample = RandomSample(random, true);
    const Chain chain = RandomChain(random, 1 + static_cast<int>(random() % 8));
    const ChainScore fast = ChainScorer(sample).Score(chain, utf8);
    const ChainScore literal = LiteralScore(sample, chain, utf8);
    EXPECT_EQ(fast.count, literal.count);
    EXPECT_EQ(fast.utf8, literal.utf8);
  }
}

TEST(ChainScorer, BlocksOfDeepChainsKeepEveryChainThatBeatsTheBest) {
  std::mt19937 random(99);
  for (int round = 0; round < 6; ++round) {
    const bool utf8 = round % 2 == 0;
    const auto sample = RandomSample(random, utf8);
    const ChainScorer scorer(sample);
    ChainBlock block{5 + round % 4, Chain{}};
    do {
      for (int k = 3; k < block.depth; ++k)
        block.outer[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(1 + random() % 12);
    } while (IsReducibleChain(block.outer));
    const int known_best = static_cast<int>(random() % 3);

    std::vector<ChainCandidate> fast;
    scorer.ScoreBlock(block, utf8, known_best, fast);

    std::vector<Improvement> expected;
    int best = known_best;
    Chain chain = block.outer;
    for (std::uint8_t s3 = 1; s3 <= 12; ++s3)
      for (std::uint8_t s2 = 1; s2 <= 12; ++s2)
        for (std::uint8_t s1 = 1; s1 <= 12; ++s1) {
          chain[0] = s1;
          chain[1] = s2;
          chain[2] = s3;
          if (IsReducibleChain(chain)) continue;
          const ChainScore score = LiteralScore(sample, chain, utf8);
          if (score.count <= best) continue;
          best = score.count;
          expected.push_back({chain, score.count, score.utf8});
        }
    std::vector<Improvement> got;
    for (const auto& c : fast) got.push_back({c.chain, c.score.count, c.score.utf8});
    EXPECT_EQ(got, expected) << "round " << round;
  }
}

}  // namespace
}  // namespace lumar
