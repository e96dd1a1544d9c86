#include "engine/chain_search.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "decoders/utf8.h"
#include "detection_fixtures.h"
#include "engine/detection_report.h"
#include "engine/russian_word.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

// Every chain in search order, reducible ones included, without any of the search's
// shortcuts: the definition the fast search must match.
bool NextLiteralChain(Chain& chain, int max_depth) {
  std::size_t k = 0;
  ++chain[k];
  while (chain[k] > 12) {
    chain[k] = 1;
    if (++k == chain.size()) return false;
    ++chain[k];
  }
  return ChainDepth(chain) <= max_depth;
}

ChainScore LiteralScore(const std::vector<std::string>& sample, const Chain& chain, bool utf8) {
  int plain = 0;
  int decoded = 0;
  for (const std::string& word : sample) {
    std::string converted = word;
    for (const std::uint8_t pair : chain) {
      const CandidatePair& p = CandidatePairs()[pair];
      converted = ConvertText(converted, p.source, p.target);
    }
    if (IsRussianWord(converted)) ++plain;
    std::string out;
    if (utf8 && Utf8Decode(converted, out) && IsRussianWord(out)) ++decoded;
  }
  return decoded > plain ? ChainScore{decoded, true} : ChainScore{plain, false};
}

struct Improvement {
  Chain chain;
  int count;
  bool utf8;
  bool operator==(const Improvement&) const = default;
};

std::vector<Improvement> LiteralSearch(const std::vector<std::string>& sample, int max_depth,
                                       bool utf8, int limit) {
  std::vector<Improvement> found;
  int best = 0;
  Chain chain{};
  do {
    const ChainScore score = LiteralScore(sample, chain, utf8);
    if (score.count > best) {
      best = score.count;
      found.push_back({chain, score.count, score.utf8});
      if (DetectionPercentage(best, sample.size()) > limit) break;
    }
  } while (NextLiteralChain(chain, max_depth));
  return found;
}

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

const char* const kWords[] = {
    "молоко",  "дорога", "солнце", "ветер",   "книга",   "окно",  "вода",   "человек",
    "город",   "время",  "жизнь",  "работа",  "слово",   "место", "лицо",   "друг",
    "глаз",    "вопрос", "дом",    "сторона", "страна",  "мир",   "случай", "голова",
    "ребёнок", "сила",   "конец",  "вид",     "система", "часть", "я",      "и",
    "в",       "на",     "он",     "мы",      "Москва",  "Ёлка",  "ещё",    "объём"};

std::string RandomJunk(std::mt19937& random) {
  std::string word;
  const int length = 2 + static_cast<int>(random() % 7);
  for (int i = 0; i < length; ++i) word += static_cast<char>(0x80 + random() % 128);
  return word;
}

Chain RandomChain(std::mt19937& random, int depth) {
  Chain chain{};
  for (int k = 0; k < depth; ++k)
    chain[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(1 + random() % 12);
  return chain;
}

std::string ApplyChain(std::string word, const Chain& chain) {
  const ByteTable table = ChainTable(chain);
  for (char& c : word) c = static_cast<char>(table[static_cast<Byte>(c)]);
  return word;
}

// Russian words (some as UTF-8 bytes) put through a wrong chain, mixed with junk.
std::vector<std::string> RandomSample(std::mt19937& random, bool with_utf8_words) {
  const Chain garble = RandomChain(random, 1 + static_cast<int>(random() % 3));
  const std::size_t size = 1 + random() % 25;
  std::vector<std::string> sample;
  for (std::size_t i = 0; i < size; ++i) {
    std::string word;
    if (random() % 4 == 0) {
      word = RandomJunk(random);
    } else {
      const char* utf8 = kWords[random() % std::size(kWords)];
      word = with_utf8_words && random() % 2 ? std::string(utf8) : test::W(utf8);
      word = ApplyChain(word, garble);
    }
    sample.push_back(word.substr(0, 15));
  }
  return sample;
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

TEST(ChainSearch, BlocksOfDeepChainsKeepEveryChainThatBeatsTheBest) {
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

TEST(ChainEnumeration, GivesTheIrreducibleChainsInSearchOrder) {
  std::vector<Chain> chains{Chain{}};
  Chain chain{};
  while (NextIrreducibleChain(chain, 3)) chains.push_back(chain);
  // 12 * 9^(depth - 1) per depth: each step after the first has 3 pairs it cannot follow.
  EXPECT_EQ(chains.size(), 1u + 12u + 108u + 972u);

  std::vector<Chain> literal{Chain{}};
  chain = Chain{};
  while (NextLiteralChain(chain, 3)) literal.push_back(chain);
  std::size_t at = 0;
  for (const Chain& c : literal) {
    if (IsReducibleChain(c)) continue;
    ASSERT_LT(at, chains.size());
    EXPECT_EQ(chains[at++], c);
  }
  EXPECT_EQ(at, chains.size());
}

TEST(ChainEnumeration, EveryReducibleChainConvertsLikeAnEarlierChain) {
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
