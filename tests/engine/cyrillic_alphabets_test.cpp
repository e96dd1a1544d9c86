// Whether a word, and a text, is written as right text of some Cyrillic alphabet is.

#include "engine/cyrillic_alphabets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/utf8_text.h"

namespace lumar {
namespace {

std::u32string U32(const char* utf8) {
  std::u32string out;
  EXPECT_TRUE(DecodeUtf8(utf8, out));
  return out;
}

std::vector<std::u32string> Words(std::initializer_list<const char*> words) {
  std::vector<std::u32string> out;
  for (const char* w : words) out.push_back(U32(w));
  return out;
}

struct WordCase {
  const char* word;
  bool malformed;
};

class MalformedWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(MalformedWord, IsToldFromAWordWrittenRight) {
  EXPECT_EQ(IsMalformedWord(U32(GetParam().word)), GetParam().malformed) << GetParam().word;
}

const WordCase kWords[] = {
    {"слово", false},     {"Слово", false},     {"СЛОВО", false},
    {"«слово»", false},   {"„слово“", false},   {"слово…", false},
    {"слово—", false},    {"Џерси", false},     {"пад’есці", false},
    {"МойОфис", false},   {"ВКонтакте", false}, {"файлаNULL", false},
    {"€", false},         {"pB»", false},       {"длЯ", true},
    {"объЮм", true},      {"ЦвСЮСЫ", true},     {"нема№", true},
    {"опущен≥", true},    {"pBИ", true},        {"Ђвтоматически", false},
    {"‚ыполните", false}, {"—писок", true},     {"…сли", true},
    {"ПРИВЕТмир", true},  {"Їјлка", true},
};

INSTANTIATE_TEST_SUITE_P(Words, MalformedWord, ::testing::ValuesIn(kWords));

TEST(WellFormedAlphabets, TellRussianLettersFromThoseOfAnotherAlphabet) {
  EXPECT_NE(WellFormedAlphabets(Words({"Привет", "мир"})) & kRussianAlphabet, 0);
  // Macedonian and Serbian letters: right text, but not Russian.
  const Alphabets mk = WellFormedAlphabets(Words({"Џерси"}));
  EXPECT_NE(mk, 0);
  EXPECT_EQ(mk & kRussianAlphabet, 0);
  // Letters of no one alphabet together ("ы" and "ј"), or a word written wrong.
  EXPECT_EQ(WellFormedAlphabets(Words({"мы", "је"})), 0);
  EXPECT_EQ(WellFormedAlphabets(Words({"Привет", "длЯ"})), 0);
  EXPECT_EQ(WellFormedAlphabets(Words({"123"})), 0);
}

TEST(WellFormedAlphabets, WantTheQuotesThatOpenClosed) {
  EXPECT_NE(WellFormedAlphabets(Words({"«Ёлки", "палки»"})), 0);
  // A guillemet that stands alone between spaces closes one glued to a word.
  EXPECT_NE(WellFormedAlphabets(Words({"слово»"}), Words({"«"})), 0);
  // "„" and "‘" before words that never close: Mac Cyrillic "Д" and "С" read as
  // Windows-1251.
  EXPECT_EQ(WellFormedAlphabets(Words({"„ругой", "вариант"})), 0);
  EXPECT_EQ(WellFormedAlphabets(Words({"‘писок", "баз"})), 0);
  EXPECT_NE(WellFormedAlphabets(Words({"„другой“", "вариант"})), 0);
}

TEST(CountOtherLetters, SaysWhereLettersRussianLacksStand) {
  const OtherLetters at_start = CountOtherLetters(Words({"Џриведите", "пример", "је"}));
  EXPECT_EQ(at_start.first, 2u);
  EXPECT_EQ(at_start.inside, 0u);
  const OtherLetters inside = CountOtherLetters(Words({"својство", "Њена"}));
  EXPECT_EQ(inside.first, 1u);
  EXPECT_EQ(inside.inside, 1u);
}

}  // namespace
}  // namespace lumar
