#include "engine/known_word_forms.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/test_text.h"

namespace lumar {
namespace {

using test::W;

// Real words against what another chain makes of their bytes: the letter model scores the
// pairs alike, the word list does not.
struct WordAndRival {
  const char* word;
  const char* rival;
};

class KnownWordForms : public testing::TestWithParam<WordAndRival> {};

TEST_P(KnownWordForms, HoldTheWordAndNotItsRival) {
  const WordAndRival& c = GetParam();
  EXPECT_TRUE(IsKnownWordForm(W(c.word))) << c.word;
  EXPECT_FALSE(IsKnownWordForm(W(c.rival))) << c.rival;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnownWordForms,
    testing::Values(WordAndRival{"окна", "плоб"}, WordAndRival{"метода", "мерода"},
                    WordAndRival{"конец", "конет"}, WordAndRival{"блоке", "илоке"},
                    WordAndRival{"версией", "вершией"}, WordAndRival{"либо", "хлог"},
                    WordAndRival{"тайм", "файм"}, WordAndRival{"них", "ния"},
                    // Forms of affix rules whose conditions are long: the list is built
                    // from the dictionary in an 8-bit code page, where unmunch reads them.
                    WordAndRival{"следует", "следуен"}, WordAndRival{"находится", "находитса"},
                    // Longer words, known by their beginnings and endings: a rival one
                    // letter off misses one of them.
                    WordAndRival{"подготовлен", "подгоровлен"},
                    WordAndRival{"клиентскую", "нолерцинвй"},
                    WordAndRival{"пользователя", "пользоватемя"},
                    WordAndRival{"символьный", "символЯный"}));

TEST(KnownWordForm, IgnoresCaseAndTakesYoForYe) {
  EXPECT_TRUE(IsKnownWordForm(W("ОКНА")));
  EXPECT_TRUE(IsKnownWordForm(W("Окна")));
  EXPECT_TRUE(IsKnownWordForm(W("всё")));
  EXPECT_TRUE(IsKnownWordForm(W("ВСЁ")));
  EXPECT_TRUE(IsKnownWordForm(W("ещё")));
}

TEST(KnownWordForm, IsNoneForSignsOtherLettersOrLongWords) {
  EXPECT_FALSE(IsKnownWordForm(""));
  EXPECT_FALSE(IsKnownWordForm(W("окна.")));
  EXPECT_FALSE(IsKnownWordForm(W("по-своему")));
  EXPECT_FALSE(IsKnownWordForm(W("ліс")));
  EXPECT_FALSE(IsKnownWordForm("window"));
  // Longer than a sample holds a word whole: neither known nor unknown.
  EXPECT_FALSE(IsKnownWordForm(W("секционированных")));
  EXPECT_TRUE(IsWordFormCovered(9));
  EXPECT_TRUE(IsWordFormCovered(15));
  EXPECT_FALSE(IsWordFormCovered(16));
}

// The list is a Bloom filter: strings of chance letters pass as words now and then, and
// the bits a known word gains are set against that.
TEST(KnownWordForm, LetsFewChanceStringsThrough) {
  struct Lengths {
    std::size_t shortest;
    std::size_t longest;
  };
  // The whole forms, and the longer ones known by their beginnings and endings.
  for (const Lengths lengths : {Lengths{4, 9}, Lengths{10, 15}}) {
    std::mt19937 random(1251);
    std::uniform_int_distribution<int> letter(0xE0, 0xFF);
    std::uniform_int_distribution<std::size_t> length(lengths.shortest, lengths.longest);
    int passed = 0;
    constexpr int kStrings = 20000;
    for (int i = 0; i < kStrings; ++i) {
      std::string s(length(random), ' ');
      for (char& c : s) c = static_cast<char>(letter(random));
      if (IsKnownWordForm(s)) ++passed;
    }
    EXPECT_LT(passed, kStrings / 50) << lengths.shortest << " to " << lengths.longest;
  }
}

// A real long word changed in one letter, anywhere: what a wrong reading of it mostly is.
TEST(KnownWordForm, LetsFewLongWordsOneLetterOffThrough) {
  const char* const words[] = {"подготовлен", "пользователя", "клиентскую", "символьный",
                               "соединения",  "переменной",   "параметров", "отображение"};
  std::mt19937 random(866);
  std::uniform_int_distribution<int> letter(0xE0, 0xFF);
  int tried = 0;
  int passed = 0;
  for (const char* word : words) {
    const std::string right = W(word);
    ASSERT_TRUE(IsKnownWordForm(right)) << word;
    for (std::size_t at = 0; at < right.size(); ++at) {
      for (int k = 0; k < 8; ++k) {
        std::string off = right;
        off[at] = static_cast<char>(letter(random));
        if (off == right) continue;
        ++tried;
        if (IsKnownWordForm(off)) ++passed;
      }
    }
  }
  EXPECT_LT(passed * 10, tried);
}

// Forms the message catalogues use often against rare forms and chance strings that other
// chains make of their bytes.
TEST(CommonWordForm, HoldsTheCataloguesWordsAndNotRareForms) {
  struct Case {
    const char* common;
    const char* rare;
  };
  const Case cases[] = {{"всех", "всея"},         {"базу", "паке"},  {"два", "дач"},
                        {"тайм", "софа"},         {"файлу", "плоб"}, {"ВСЁ", "наси"},
                        {"пользователя", "ходе"}, {"нет", "кой"}};
  for (const Case& c : cases) {
    EXPECT_TRUE(IsCommonWordForm(W(c.common))) << c.common;
    EXPECT_FALSE(IsCommonWordForm(W(c.rare))) << c.rare;
  }
  EXPECT_FALSE(IsCommonWordForm(""));
  EXPECT_FALSE(IsCommonWordForm("file"));
}

struct ForeignWord {
  const char* word;
  bool may_be_foreign;
};

class WordOfAnotherLanguage : public testing::TestWithParam<ForeignWord> {};

TEST_P(WordOfAnotherLanguage, IsTold) {
  EXPECT_EQ(MayBeWordOfAnotherLanguage(W(GetParam().word)), GetParam().may_be_foreign)
      << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordOfAnotherLanguage,
    testing::Values(ForeignWord{"данія", true}, ForeignWord{"Їжак", true},
                    ForeignWord{"бъде", true},        // "ъ" before a consonant
                    ForeignWord{"път", true},         // and at the end
                    ForeignWord{"даних", true},       // no Russian word form
                    ForeignWord{"ЛІС", true},         // capitals throughout are a word's case
                    ForeignWord{"окна", false},       // a Russian word form
                    ForeignWord{"объём", false},      // "ъ" where Russian writes it
                    ForeignWord{"маниЇесЄа", false},  // capitals after small letters
                    ForeignWord{"ЖТЬЫї", false}, ForeignWord{"окна.", false},
                    ForeignWord{"window", false},
                    ForeignWord{"пользователя", false},  // a long Russian word form
                    ForeignWord{"налаштування", true},   // and a long Ukrainian word
                    // Too long for the list: only its letters can tell.
                    ForeignWord{"секционированных", false}, ForeignWord{"багатоповерховій", true}));

// Of those, the words Russian cannot write at all: no word of the list tells, the letters do.
class WordWrittenAsAnotherLanguage : public testing::TestWithParam<ForeignWord> {};

TEST_P(WordWrittenAsAnotherLanguage, IsTold) {
  EXPECT_EQ(WrittenAsAnotherLanguage(W(GetParam().word)), GetParam().may_be_foreign)
      << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(Cases, WordWrittenAsAnotherLanguage,
                         testing::Values(ForeignWord{"данія", true}, ForeignWord{"къси", true},
                                         ForeignWord{"КЪСИ", true}, ForeignWord{"път", true},
                                         ForeignWord{"даних", false},  // Russian letters could
                                         ForeignWord{"объём", false},
                                         ForeignWord{"маниЇесЄа", false},  // no word's case
                                         ForeignWord{"Сырт", false}, ForeignWord{"ЛІС", true}));

// Over a few words, at least half of those the list covers must be word forms; Latin words,
// signs and words of one or two letters are not asked.
TEST(MostlyKnownWords, HalfTheCoveredWordsAreForms) {
  EXPECT_TRUE(MostlyKnownWords({W("ошибка"), W("динамичког"), W("сервера")}));
  EXPECT_FALSE(MostlyKnownWords({W("грешка"), W("динамичког"), W("свезивача")}));
  EXPECT_TRUE(MostlyKnownWords({W("файл"), W("libfoo"), W("свезивача")}));
  EXPECT_TRUE(MostlyKnownWords({W("в"), W("—"), std::string("OK")}));
}

}  // namespace
}  // namespace lumar
