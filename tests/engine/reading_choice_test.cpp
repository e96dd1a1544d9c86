#include "engine/reading_choice.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "text/code_pages.h"
#include "text/test_text.h"

namespace lumar {
namespace {

using test::W;

std::vector<std::string> Words(const char* utf8) {
  std::vector<std::string> out;
  std::istringstream in(utf8);
  for (std::string w; in >> w;) out.push_back(W(w));
  return out;
}

std::vector<std::string> Recoded(const std::vector<std::string>& words, CodePageId from,
                                 CodePageId to) {
  std::vector<std::string> out;
  for (const auto& w : words) out.push_back(ConvertText(w, from, to));
  return out;
}

const char* const kProse =
    "Съешь же ещё этих мягких французских булок да выпей чаю пока он не остыл";

TEST(ReadingChoice, RussianReadingWinsOverItsMisreadingsAndIsConfirmed) {
  const auto prose = Words(kProse);
  const std::vector<ReadingCandidate> candidates = {
      {0, Recoded(prose, kKoi8, kWindows)},  // the bytes as they stand
      {1, prose},
      {2, Recoded(Recoded(prose, kDos, kWindows), kKoi8, kWindows)}};
  const ReadingChoice choice = ChooseReading(candidates);
  ASSERT_TRUE(choice.winner.has_value());
  EXPECT_EQ(*choice.winner, 1U);
  EXPECT_GT(choice.confidence, 0.7);
  EXPECT_GT(choice.rival_share, 0.99);
  EXPECT_DOUBLE_EQ(choice.confirmed_percent, 100.0);
}

TEST(ReadingChoice, AmongEqualReadingsFewerStepsWin) {
  const auto prose = Words(kProse);
  const ReadingChoice choice = ChooseReading(std::vector<ReadingCandidate>{{3, prose}, {1, prose}});
  ASSERT_TRUE(choice.winner.has_value());
  EXPECT_EQ(*choice.winner, 1U);
  // One reading reached two ways is no rival to itself.
  EXPECT_DOUBLE_EQ(choice.rival_share, 1.0);
}

// A reading that makes each dash of a text a lone letter ("—" as "С") is no likelier than
// the dashes themselves: it has no more characters, so it pays for its step.
TEST(ReadingChoice, DashesReadAsLoneLettersDoNotWin) {
  const auto typeset = Words("Направление — влево, вправо — вверх, вниз — назад");
  auto lettered = typeset;
  for (std::string& w : lettered) {
    if (w == W("—")) w = W("С");
  }
  const ReadingChoice choice =
      ChooseReading(std::vector<ReadingCandidate>{{0, typeset}, {1, lettered}});
  EXPECT_EQ(choice.best, 0U);
  EXPECT_GT(choice.scores[0].choice_bits, choice.scores[1].choice_bits);
}

TEST(ReadingChoice, ChanceLettersAreNotConfirmed) {
  std::mt19937 random(7);
  std::vector<std::string> noise;
  for (int w = 0; w < 40; ++w) {
    std::string word;
    for (int i = 0; i < 6; ++i) word.push_back(static_cast<char>(0xC0 + random() % 64));
    noise.push_back(word);
  }
  const ReadingChoice choice = ChooseReading(std::vector<ReadingCandidate>{{0, noise}});
  EXPECT_FALSE(choice.winner.has_value());
  EXPECT_LT(choice.confidence, 0.1);
}

TEST(ReadingChoice, ConfirmedPercentLeavesOutTheWordsThatChoseWhileEnoughRemain) {
  std::vector<std::string> sample = Words("ЖЖЫ ЖЖЫ ЖЖЫ ЖЖЫ");
  for (int i = 0; i < 8; ++i) sample.push_back(W("слово"));
  EXPECT_DOUBLE_EQ(ConfirmedPercent({0, sample, 4}), 100.0);
  EXPECT_DOUBLE_EQ(ConfirmedPercent({0, sample, 0}), 100.0 * 8 / 12);
  sample.pop_back();  // seven others are too few: every word counts
  EXPECT_DOUBLE_EQ(ConfirmedPercent({0, sample, 4}), 100.0 * 7 / 11);
}

// Readings of several kinds: prose, its misreadings, capitals and mixed case, chance
// letters, and a long sample that repeats its words (weighed through the memo of words).
std::vector<ReadingCandidate> ScoredKinds() {
  const auto prose = Words(kProse);
  std::vector<std::string> noise;
  std::mt19937 random(11);
  for (int w = 0; w < 30; ++w) {
    std::string word;
    for (int i = 0; i < 5; ++i) word.push_back(static_cast<char>(0x80 + random() % 128));
    noise.push_back(word);
  }
  std::vector<std::string> long_sample;
  for (int k = 0; k < 12; ++k) {
    for (const auto& w : prose)
      long_sample.push_back(k % 3 == 0 ? ConvertText(w, kKoi8, kWindows) : w);
  }
  return {{0, prose},
          {1, Recoded(prose, kKoi8, kWindows)},
          {2, Recoded(Recoded(prose, kDos, kWindows), kKoi8, kWindows)},
          {0, Words("СССР ВеЛиКиЙ «Ёлки-палки» — №5 чаю. по-своему ОН")},
          {3, noise},
          {1, long_sample}};
}

TEST(ReadingChoice, LongSampleScoresAsItsWordsOneByOne) {
  for (const ReadingCandidate& c : ScoredKinds()) {
    ReadingScore sum;
    for (const std::string& word : c.sample) {
      const ReadingScore one = ScoreReading({0, {word}});
      sum.bits += one.bits;
      sum.trigrams += one.trigrams;
      sum.flawed_words += one.flawed_words;
      sum.broken_words += one.broken_words;
    }
    const ReadingScore whole = ScoreReading(c);
    EXPECT_EQ(whole.bits, sum.bits);
    EXPECT_EQ(whole.trigrams, sum.trigrams);
    EXPECT_EQ(whole.flawed_words, sum.flawed_words);
    EXPECT_EQ(whole.broken_words, sum.broken_words);
  }
}

TEST(ReadingChoice, ScoreAboveAFloorIsTheScoreOrCertainlyBelowIt) {
  for (const ReadingCandidate& c : ScoredKinds()) {
    const ReadingScore full = ScoreReading(c);
    for (const double offset : {-1000.0, -150.0, -20.0, -2.0, -0.5, 0.0, 0.5, 2.0, 150.0}) {
      const double floor = full.choice_bits + offset;
      const std::optional<ReadingScore> above = ScoreReadingAbove(c, floor);
      if (!above) {
        EXPECT_LT(full.choice_bits, floor) << "offset " << offset;
        continue;
      }
      EXPECT_EQ(above->bits, full.bits);
      EXPECT_EQ(above->choice_bits, full.choice_bits);
      EXPECT_EQ(above->bits_per_trigram, full.bits_per_trigram);
      EXPECT_EQ(above->trigrams, full.trigrams);
      EXPECT_EQ(above->flawed_words, full.flawed_words);
      EXPECT_EQ(above->broken_words, full.broken_words);
    }
    // Far below its own score, a reading is always weighed whole.
    EXPECT_TRUE(ScoreReadingAbove(c, full.choice_bits - 150.0).has_value());
  }
}

// Russian letters beside letters of another alphabet or signs are what a wrong reading leaves; a
// Latin letter beside them is one in 8-bit text (Latin-1 read as Cyrillic) and the writer's
// own in a Unicode text.
struct BrokenCase {
  const char* word;
  bool unicode;
  int broken;
};

class BrokenWords : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenWords, AreCounted) {
  const BrokenCase& c = GetParam();
  ReadingCandidate candidate{0, {W(c.word)}};
  candidate.unicode = c.unicode;
  EXPECT_EQ(ScoreReading(candidate).broken_words, c.broken) << c.word;
}

INSTANTIATE_TEST_SUITE_P(
    Words, BrokenWords,
    ::testing::Values(BrokenCase{"ФАЙЛWAL", true, 0}, BrokenCase{"ФАЙЛWAL", false, 1},
                      BrokenCase{"Grцяe", false, 1}, BrokenCase{"pixbuf", false, 0},
                      BrokenCase{"pixbuf", true, 0}, BrokenCase{"Пpивет", false, 0},
                      BrokenCase{"єПоказать", true, 1}, BrokenCase{"єПоказать", false, 1},
                      BrokenCase{"при-вет", false, 0},
                      // A quote at the letters' edge clings to them as punctuation (the
                      // model charges it so); between two letters it is a misread letter.
                      BrokenCase{"s»не", true, 0}, BrokenCase{"палки»,", false, 0},
                      BrokenCase{"па»лки", false, 1}, BrokenCase{"па—лки", true, 1}));

TEST(ReadingChoice, NoCandidatesNoWinner) {
  const ReadingChoice choice = ChooseReading({});
  EXPECT_FALSE(choice.winner.has_value());
  EXPECT_EQ(choice.confidence, 0.0);
}

}  // namespace
}  // namespace lumar

namespace lumar {
namespace {

// One word read through chains of different lengths. A rival of other letters that takes
// more steps than the best reading counts for less the more steps it takes; one of as many
// steps keeps its whole weight, and so does every rival when the text as it stands may be a
// word of another language.
struct OneWordCase {
  const char* name;
  const char* as_it_stands;
  const char* right;  // one step away
  const char* rival;
  std::size_t rival_steps;
  bool claimed;
};

class OneWordAgainstRival : public ::testing::TestWithParam<OneWordCase> {};

TEST_P(OneWordAgainstRival, IsClaimedOnlyWhenClearlyAhead) {
  const OneWordCase& c = GetParam();
  const std::vector<ReadingCandidate> candidates = {
      {0, {W(c.as_it_stands)}}, {1, {W(c.right)}}, {c.rival_steps, {W(c.rival)}}};
  const ReadingChoice choice = ChooseReading(candidates);
  EXPECT_EQ(choice.best, 1U);
  ASSERT_EQ(choice.winner.has_value(), c.claimed);
  if (c.claimed) {
    EXPECT_EQ(*choice.winner, 1U);
  }
}

INSTANTIATE_TEST_SUITE_P(ShortTexts, OneWordAgainstRival,
                         ::testing::Values(
                             // A single conversion of a word in signs and capitals of other letters
                             // against a word four steps away.
                             OneWordCase{"Faylu", "ТЮИКС", "файлу", "файлы", 4, true},
                             OneWordCase{"Nikh", "Њ•“", "них", "Без", 4, true},
                             // Two steps deeper and nearly as good: still too near.
                             OneWordCase{"FayluRivalThreeSteps", "ТЮИКС", "файлу", "файлы", 3,
                                         false},
                             // A Macedonian word as it stands ("помош") whose one conversion makes
                             // a Russian form: every rival counts in full.
                             OneWordCase{"ForeignAsItStands", "помош", "помор", "потом", 4, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace lumar
