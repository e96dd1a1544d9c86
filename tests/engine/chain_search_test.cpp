#include "engine/chain_search.h"

#include <gtest/gtest.h>

#include "chain_literal.h"

namespace lumar {
namespace {

using namespace test;

class Recorder : public ChainSearchEvents {
 public:
  Recorder(std::size_t sample_size, bool utf8, int limit)
      : sample_size_(sample_size), utf8_(utf8), limit_(limit) {}
  std::vector<Improvement> found;
  int progress_calls = 0;

  bool Improved(const Chain& chain, const ChainScore& score) override {
    found.push_back({chain, score.count, score.utf8});
    return DetectionPercentage(score.count, sample_size_) > limit_;
  }
  void Progress(const Chain&, bool) override { ++progress_calls; }
  void ProcessPending() override {}
  bool StopRequested() override { return false; }
  bool Utf8Wanted() override { return utf8_; }

 private:
  std::size_t sample_size_;
  bool utf8_;
  int limit_;
};

std::vector<Improvement> FastSearch(const std::vector<std::string>& sample, int max_depth,
                                    bool utf8, int limit, int threads) {
  const ChainScorer scorer(sample);
  Recorder recorder(sample.size(), utf8, limit);
  RunChainSearch(scorer, {max_depth, threads}, recorder);
  return recorder.found;
}

TEST(ChainSearch, MatchesTheLiteralSearchOnRandomSamples) {
  std::mt19937 random(2024);
  int deep = 0;
  int decoded = 0;
  for (int round = 0; round < 40; ++round) {
    const bool utf8 = round % 2 == 1;
    const auto sample = RandomSample(random, utf8);
    const int limits[] = {50, 80, 100, 101};
    const int limit = limits[round % 4];
    const auto literal = LiteralSearch(sample, 3, utf8, limit);
    for (const auto& found : literal) {
      deep += ChainDepth(found.chain) > 1;
      decoded += found.utf8;
    }
    for (const int threads : {1, 4}) {
      EXPECT_EQ(FastSearch(sample, 3, utf8, limit, threads), literal)
          << "round " << round << " threads " << threads;
    }
  }
  // The samples must reach beyond depth 1 and through the UTF-8 reading to prove much.
  EXPECT_GT(deep, 10);
  EXPECT_GT(decoded, 5);
}

TEST(ChainSearch, MatchesTheLiteralSearchAtDepthFour) {
  // A text put through four wrong conversions needs the blocks with fixed outer steps.
  std::mt19937 random(4);
  std::vector<std::string> sample;
  const Chain garble{1, 7, 2, 11, 0, 0, 0, 0};
  for (int i = 0; i < 12; ++i) sample.push_back(ApplyChain(test::W(kWords[i]), garble));
  for (const bool utf8 : {false, true}) {
    const auto literal = LiteralSearch(sample, 4, utf8, 101);
    EXPECT_EQ(FastSearch(sample, 4, utf8, 101, 1), literal);
    EXPECT_EQ(FastSearch(sample, 4, utf8, 101, 3), literal);
  }
}

// The search run to one depth, then on from the next with the best count it had, reports
// the improvements of one whole search, in order, whatever the number of threads.
TEST(ChainSearch, GoingOnFromADepthIsTheWholeSearch) {
  const Chain garble{3, 10, 6, 2, 9, 0, 0, 0};
  std::vector<std::string> sample;
  for (int i = 0; i < 10; ++i) sample.push_back(ApplyChain(test::W(kWords[i]), garble));
  const ChainScorer scorer(sample);
  for (const int threads : {1, 3}) {
    Recorder whole(sample.size(), false, 101);
    RunChainSearch(scorer, {5, threads}, whole);
    ASSERT_FALSE(whole.found.empty());
    ASSERT_GE(ChainDepth(whole.found.back().chain), 4);
    for (const int split : {1, 2, 3, 4}) {
      Recorder parts(sample.size(), false, 101);
      RunChainSearch(scorer, {split, threads}, parts);
      const int best = parts.found.empty() ? 0 : parts.found.back().count;
      RunChainSearch(scorer, {5, threads, split + 1, best}, parts);
      EXPECT_EQ(parts.found, whole.found) << "threads " << threads << " split " << split;
    }
  }
}

TEST(ChainSearch, ProgressIsShownForEverySweep) {
  const std::vector<std::string> sample{test::W("дом")};
  const ChainScorer scorer(sample);
  Recorder recorder(sample.size(), false, 101);
  RunChainSearch(scorer, {2, 1}, recorder);
  // 13 chains of depth 1, the sweep that ends it, and the 12 sweeps of depth 2.
  EXPECT_EQ(recorder.progress_calls, 13 + 1 + 12);
}

}  // namespace
}  // namespace lumar
