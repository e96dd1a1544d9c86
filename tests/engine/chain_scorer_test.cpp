#include "engine/chain_scorer.h"

#include <gtest/gtest.h>

#include <initializer_list>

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
  for (int round = 0; round < 12; ++round) {
    const bool utf8 = round % 2 == 0;
    const auto sample = RandomSample(random, utf8);
    // Both ways of scoring a block: four words at a time where the processor can, and one by one.
    const ChainScorer scorer(sample, round % 4 < 2);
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

namespace lumar {
namespace {

using namespace test;

// The improvements a block yields, scored chain by chain without any shortcut.
std::vector<Improvement> LiteralBlock(const std::vector<std::string>& sample,
                                      const ChainBlock& block, bool utf8, int known_best) {
  std::vector<Improvement> expected;
  int best = known_best;
  Chain chain = block.outer;
  const int s3_last = block.depth >= 3 ? 12 : 0;
  for (int s3 = block.depth >= 3 ? 1 : 0; s3 <= s3_last; ++s3)
    for (std::uint8_t s2 = 1; s2 <= 12; ++s2)
      for (std::uint8_t s1 = 1; s1 <= 12; ++s1) {
        chain[0] = s1;
        chain[1] = s2;
        chain[2] = static_cast<std::uint8_t>(s3);
        if (IsReducibleChain(chain)) continue;
        const ChainScore score = LiteralScore(sample, chain, utf8);
        if (score.count <= best) continue;
        best = score.count;
        expected.push_back({chain, score.count, score.utf8});
      }
  return expected;
}

struct SampleCase {
  const char* name;
  std::vector<std::string> words;  // Windows-1251 or UTF-8 bytes, as the sample holds them
};

// Words that reach every shortcut of the block scoring: look-alike Latin letters in either
// case, first or later; no-break spaces; Ё and ё as letters and inside UTF-8; words of one and
// two letters; words without a vowel or without a consonant; a soft sign first; bytes below
// 0x80 that are no look-alike.
std::string Cat(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) out.append(part);  // piece by piece: GCC 12 warns on +
  return out;
}

std::vector<SampleCase> SampleCases() {
  const std::string nbsp = "\xA0";
  return {
      {"look_alikes",
       {Cat({"M", W("осква")}), Cat({"c", W("ЛОВО")}), Cat({W("сл"), "O", W("во")}),
        Cat({"Ka", W("ша")}), "eXo", Cat({W("дом"), "a"}), "TOP", W("ёлка")}},
      {"no_break_spaces",
       {Cat({W("мир"), nbsp, W("дом")}), Cat({nbsp, W("река")}), Cat({W("лес"), nbsp}), nbsp,
        Cat({W("я"), nbsp}), W("вода")}},
      {"yo_and_utf8",
       {"\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0", "\xD0\xB5\xD1\x89\xD1\x91", W("ЁЖ"), W("ещё"),
        "\xD0\xBE\xD0\xB1\xD1\x8A\xD1\x91\xD0\xBC", W("объём"), "\xC2\xA0\xD0\xB4"}},
      {"short_and_odd",
       {W("я"), W("ф"), W("на"), W("ао"), W("бргл"), W("ааа"), W("Ыкать"), W("ьер"), "x1",
        W("взгляд"), W("чувств"), W("контрпример"), W("йогурт"), W("йена")}},
  };
}

TEST(ChainScorer, BlocksMatchTheLiteralScoreOnATableOfSamples) {
  const auto& pairs_ok = [](const Chain& c) { return !IsReducibleChain(c); };
  for (const SampleCase& c : SampleCases()) {
    for (const Chain garble : {Chain{}, Chain{8}, Chain{2, 5}}) {
      std::vector<std::string> sample;
      for (const std::string& word : c.words) sample.push_back(ApplyChain(word, garble));
      const int n = static_cast<int>(sample.size());
      ChainBlock deep{5, Chain{}};
      deep.outer[3] = 8;
      deep.outer[4] = 5;
      ASSERT_TRUE(pairs_ok(deep.outer));
      for (const ChainBlock& block : {ChainBlock{2, Chain{}}, ChainBlock{3, Chain{}}, deep}) {
        for (const bool utf8 : {false, true}) {
          for (const int known_best : {0, n / 2, n - 1}) {
            const auto expected = LiteralBlock(sample, block, utf8, known_best);
            // Four words at a time where the processor can, and one by one.
            for (const bool vector : {true, false}) {
              std::vector<ChainCandidate> fast;
              ChainScorer(sample, vector).ScoreBlock(block, utf8, known_best, fast);
              std::vector<Improvement> got;
              for (const auto& f : fast) got.push_back({f.chain, f.score.count, f.score.utf8});
              EXPECT_EQ(got, expected) << c.name << " depth " << block.depth << " utf8 " << utf8
                                       << " best " << known_best << " garbled by " << int{garble[0]}
                                       << "," << int{garble[1]} << (vector ? " (vector)" : "");
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace lumar
