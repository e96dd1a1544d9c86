#include "engine/russian_model.h"

#include <gtest/gtest.h>

#include "text/code_pages.h"
#include "text/test_text.h"

namespace lumar {
namespace {

using test::W;

// A real word against what a wrong code page makes of the same bytes.
struct WordAgainstGarbage {
  const char* word;
  const char* garbage;
};

class ModelPrefersRealWords : public testing::TestWithParam<WordAgainstGarbage> {};

TEST_P(ModelPrefersRealWords, OverTheirMisreadings) {
  const auto& c = GetParam();
  EXPECT_GT(RussianWordScore(W(c.word)), RussianWordScore(W(c.garbage)) + 1.0)
      << c.word << " against " << c.garbage;
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelPrefersRealWords,
                         testing::Values(WordAgainstGarbage{"Привет", "Тфкюеж"},
                                         WordAgainstGarbage{"дом", "дро"},
                                         WordAgainstGarbage{"здравствуйте", "ГДПЮБЯРБСИРЕ"},
                                         WordAgainstGarbage{"французских", "ТПБОГФУЛЙИ"},
                                         WordAgainstGarbage{"булок", "ВФМПЛ"}));

TEST(RussianModel, IgnoresCaseAndReadsLookAlikesAsCyrillic) {
  EXPECT_DOUBLE_EQ(RussianWordScore(W("ДОМ")), RussianWordScore(W("дом")));
  EXPECT_DOUBLE_EQ(RussianWordScore(W("Москва")), RussianWordScore("M\xEE\xF1\xEA\xE2"
                                                                   "a"));
}

TEST(RussianModel, CountsOneTrigramPerLetterAndTheClosingBoundary) {
  EXPECT_EQ(ScoreWordLetters(W("я")).trigrams, 2);
  EXPECT_EQ(ScoreWordLetters(W("мама")).trigrams, 5);
  EXPECT_LE(ScoreWordLetters(W("мама")).bits, 0.0);
}

// A sign of print standing alone between spaces closes as a word of one letter does; a
// character Windows-1251 cannot hold (0x98), a sign a wrong step leaves ("¤", "¬"), a quote
// alone or a sign glued to letters gains no trigram.
TEST(RussianModel, ASignStandingAloneCountsAsManyTrigramsAsALetterAlone) {
  for (const char* sign : {"—", "–", "№", "…", "•", "§"})
    EXPECT_EQ(ScoreWordLetters(W(sign)).trigrams, ScoreWordLetters(W("с")).trigrams) << sign;
  EXPECT_EQ(ScoreWordLetters("\x98").trigrams, 1);
  EXPECT_EQ(ScoreWordLetters(W("¤")).trigrams, 1);
  EXPECT_EQ(ScoreWordLetters(W("«")).trigrams, 1);
  EXPECT_EQ(ScoreWordLetters(W("¬")).trigrams, 1);
  EXPECT_EQ(ScoreWordLetters(W("да—")).trigrams, ScoreWordLetters(W("да")).trigrams + 1);
}

TEST(RussianModel, LettersOfOtherLanguagesAndOtherBytesScoreAsForeign) {
  EXPECT_LE(RussianWordScore(W("і")), kForeignCharacterBits / 2);
  EXPECT_LT(RussianWordScore(W("її")), RussianWordScore(W("ии")) - 5.0);
  EXPECT_LT(RussianWordScore("\x01\x02"), -10.0);
  EXPECT_EQ(RussianWordScore(""), kForeignCharacterBits);
}

// A quote clings to the side of the letters it belongs to: "»", "”" and the ellipsis after
// what they close, "«" and "„" before what they open. On the other side it is what a
// Windows-1251/Mac Cyrillic misreading makes of a capital ("»ерусалим" for "Иерусалим").
struct ClingingCase {
  const char* word;
  std::size_t at;
  bool clings;
};

class ClingingSigns : public ::testing::TestWithParam<ClingingCase> {};

TEST_P(ClingingSigns, ClingOnTheirOwnSide) {
  const ClingingCase& c = GetParam();
  EXPECT_EQ(ClingsToLetters(W(c.word), c.at), c.clings) << c.word;
}

INSTANTIATE_TEST_SUITE_P(
    Signs, ClingingSigns,
    ::testing::Values(ClingingCase{"палки»", 5, true}, ClingingCase{"»ерусалим", 0, false},
                      ClingingCase{"s»не", 1, true}, ClingingCase{"«Ёлки", 0, true},
                      ClingingCase{"палки«", 5, false}, ClingingCase{"”илтшир", 0, false},
                      ClingingCase{"…иглава", 0, false}, ClingingCase{"“билиси", 0, true},
                      ClingingCase{"па»лки", 2, false}));

TEST(RussianModel, AQuoteOnTheWrongSideCostsAsASignInsideAWord) {
  EXPECT_LT(ScoreWordLetters(W("»ерусалим")).bits + 6.0, ScoreWordLetters(W("ерусалим»")).bits);
}

TEST(RussianModel, RussianProseScoresFarAboveChanceLetters) {
  double prose = 0;
  int words = 0;
  for (const char* w :
       {"Съешь", "же", "ещё", "этих", "мягких", "французских", "булок", "да", "выпей", "чаю"}) {
    prose += RussianWordScore(W(w));
    ++words;
  }
  EXPECT_GT(prose / words, -4.5);
  EXPECT_LT(RussianWordScore(W("щзщзщ")), -9.0);
}

}  // namespace
}  // namespace lumar
