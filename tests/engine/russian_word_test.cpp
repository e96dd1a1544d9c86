/*
 * Pins the verdicts of IsRussianWord on Windows-1251 words, mostly through tables that feed one
 * parameterized check, a table for each group of rules. The word is trimmed, cut at its first
 * inner space and has its Latin look-alikes read as Cyrillic before its letters are judged. The
 * verdict comes from rules on letters and not from a dictionary, so a real word such as "оазис"
 * can be refused. The plain tests after the tables cover long input, bytes that refuse any word,
 * the caller's string and the look-alike table that the verdicts rest on.
 */
#include "engine/russian_word.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/letter_classes.h"
#include "text/test_text.h"

namespace lumar {
namespace {

using test::W;

// One row of the tables. The check compares only the verdict; the rule is text for the failure
// message, so changing it cannot make a case pass or fail.
struct Verdict {
  std::string word;  // Windows-1251
  bool russian;
  const char* rule;
};

// GoogleTest prints a failing parameter through this operator, which it finds by the type's
// namespace. The word is turned into UTF-8 because its Windows-1251 bytes would be unreadable in
// the output.
std::ostream& operator<<(std::ostream& os, const Verdict& v) {
  return os << '"' << Windows1251ToUtf8(v.word) << "\" (" << v.rule << ")";
}

class RussianWordVerdicts : public ::testing::TestWithParam<Verdict> {};

TEST_P(RussianWordVerdicts, MatchExpected) {
  const Verdict& v = GetParam();
  EXPECT_EQ(IsRussianWord(v.word), v.russian);
}

// Kept apart from the text that follows it: a hex escape takes in every hex digit after it, so
// "\xA0123" would be one oversized escape and not a no-break space before "123".
const std::string kNoBreak = "\xA0";

// Trimming works at the ends and cutting works inside, on different bytes. A tab is trimmed at an
// end but does not cut, so in "мир\tмир" it stays in the word and refuses it. The row with NUL
// gives its length, since a plain C string would end there.
INSTANTIATE_TEST_SUITE_P(
    SpacesAndTrimming, RussianWordVerdicts,
    ::testing::Values(Verdict{"", true, "nothing left is accepted"},
                      Verdict{kNoBreak + kNoBreak + kNoBreak, true, "no-break spaces are trimmed"},
                      Verdict{W(" мир "), true, "spaces trimmed"},
                      Verdict{W("\tмир\r\n"), true, "control characters trimmed"},
                      Verdict{std::string("\0\x01", 2) + W("мир"), true, "NUL trimmed"},
                      Verdict{W("мир мир"), true, "first part only"},
                      Verdict{W("мир 123"), true, "after the space is not looked at"},
                      Verdict{W("мир") + kNoBreak + "123", true, "no-break space cuts too"},
                      Verdict{W("мир\tмир"), false, "an inner tab is no space"}));

INSTANTIATE_TEST_SUITE_P(
    Letters, RussianWordVerdicts,
    ::testing::Values(Verdict{W("мир1"), false, "digit"},
                      Verdict{"Ukraine", false, "Latin letters"},
                      Verdict{std::string("M") + W("оск") + "a", true, "Latin look-alikes M, a"},
                      Verdict{std::string("Moc") + W("ква"), true, "Latin look-alikes M, o, c"},
                      Verdict{"CAXAP", true, "all look-alikes: САХАР"},
                      Verdict{"pyka", false, "small k has no look-alike"},
                      Verdict{std::string("py") + W("к") + "a", true, "рука with Latin p, y, a"},
                      Verdict{W("їжак"), false, "Ukrainian letter"},
                      Verdict{W("мир-мир"), false, "hyphen"}));

// Short words are matched as whole words, ahead of the rules for longer ones: "РФ" passes without
// a vowel, "её" without a consonant, and "нА" with a case pattern that refuses "слОво".
INSTANTIATE_TEST_SUITE_P(
    OneAndTwoLetters, RussianWordVerdicts,
    ::testing::Values(Verdict{W("к"), true, "single-letter word"},
                      Verdict{W("Я"), true, "single-letter word"},
                      Verdict{"a", true, "Latin a is а"}, Verdict{W("ф"), false, "not a word"},
                      Verdict{W("Ь"), false, "not a word"}, Verdict{W("ё"), false, "not a word"},
                      Verdict{W("на"), true, "two-letter word"},
                      Verdict{W("РФ"), true, "two-letter word"},
                      Verdict{W("ёж"), true, "two-letter word with Ё"},
                      Verdict{W("её"), true, "two-letter word with Ё"},
                      Verdict{W("ао"), false, "not a two-letter word"},
                      Verdict{W("нА"), true, "two letters: case is not looked at"}));

INSTANTIATE_TEST_SUITE_P(
    Openings, RussianWordVerdicts,
    ::testing::Values(Verdict{W("Ыкать"), false, "cannot begin with Ы"},
                      Verdict{W("ьма"), false, "cannot begin with Ь"},
                      Verdict{W("йогурт"), true, "ЙОГ"}, Verdict{W("йод"), true, "ЙОД"},
                      Verdict{W("Йорк"), true, "ЙОРК"}, Verdict{W("йор"), false, "not ЙОРК"},
                      Verdict{W("йена"), false, "other Й opening"},
                      Verdict{W("аэропорт"), true, "two-vowel opening АЭ"},
                      Verdict{W("июль"), true, "two-vowel opening ИЮ"},
                      Verdict{W("аорта"), true, "two-vowel opening АО"},
                      Verdict{W("оазис"), false, "ОА is no opening"},
                      Verdict{W("ввод"), true, "doubled В"}, Verdict{W("ссора"), true, "doubled С"},
                      Verdict{W("жжёт"), true, "doubled Ж"},
                      Verdict{W("ннота"), false, "doubled Н"}));

// Ь counts towards a run of consonants: "сельдь" reaches four only as ЛЬДЬ and passes as an
// exception, as ВСТВ in "чувств" does. ВЗДР in "вздрогнуть" is as long and has none.
INSTANTIATE_TEST_SUITE_P(
    PairsAndRuns, RussianWordVerdicts,
    ::testing::Values(
        Verdict{W("жыло"), false, "forbidden ЖЫ"}, Verdict{W("моёй"), false, "forbidden ЁЙ"},
        Verdict{W("бргл"), false, "no vowel"}, Verdict{W("аиу"), false, "no consonant"},
        Verdict{W("гоооол"), false, "four vowels in a row"},
        Verdict{W("чувств"), true, "four consonants around СТ"},
        Verdict{W("сельдь"), true, "four consonants with Ь"}, Verdict{W("взгляд"), true, "ВЗГЛ"},
        Verdict{W("вздрогнуть"), false, "four consonants, no exception"},
        Verdict{W("контрпример"), false, "four consonants, no exception"},
        Verdict{W("вьюга"), true, "Ь after a consonant"},
        Verdict{W("подъезд"), true, "Ъ after a consonant"},
        Verdict{W("оьл"), false, "Ь after a vowel"},
        Verdict{W("заъем"), false, "Ъ after a vowel"}));

// Ё needs a row of its own because in Windows-1251 it lies outside the block of the other letters:
// its two cases are 0x10 apart, theirs 0x20.
INSTANTIATE_TEST_SUITE_P(
    Case, RussianWordVerdicts,
    ::testing::Values(Verdict{W("слОво"), false, "small first letter, capital after"},
                      Verdict{W("СЛово"), true, "capital first letter, any mix"},
                      Verdict{W("СЛОВО"), true, "all capitals"},
                      Verdict{W("Слово"), true, "capital first letter"},
                      Verdict{W("ЁЛКА"), true, "Ё upper-cases in the rules"},
                      Verdict{W("Москва"), true, "real Russian word"},
                      Verdict{W("здравствуйте"), true, "real Russian word"}));

// The word is 800 bytes, and the faults are put at its very end, so a check that stopped at a
// fixed length would miss them. In the last line the digit follows a space and must not count.
TEST(RussianWord, LongInputIsJudgedWhole) {
  std::string long_word;
  for (int i = 0; i < 400; ++i) long_word += W("ма");
  EXPECT_TRUE(IsRussianWord(long_word));
  EXPECT_FALSE(IsRussianWord(long_word + W("ы1")));
  EXPECT_FALSE(IsRussianWord(long_word + W("жы")));
  const std::string padded = std::string(600, ' ') + long_word + std::string(600, '\xA0');
  EXPECT_TRUE(IsRussianWord(padded));
  EXPECT_TRUE(IsRussianWord(long_word + " " + long_word + "1"));
}

// The walk over the chains refuses a word holding such a byte without the test: that must
// be what the test says, wherever the byte stands in a word the test would take without it.
TEST(RussianWord, AByteThatRefusesEveryWordRefusesItAnywhere) {
  const std::vector<std::string> words = {"",          W("в"),      W("Я"),     W("он"),
                                          W("кот"),    W("Слово"),  W("СЛОВО"), W("здравствуйте"),
                                          W("взгляд"), W("Москва"), W("моложе")};
  // The loop alone would pass if RefusesEveryWord named no byte at all. The count closes that gap:
  // 256 less 66 Russian letters, 18 look-alikes and 34 trimming bytes leaves 138.
  int refusing = 0;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<Byte>(b);
    if (!RefusesEveryWord(byte)) continue;
    ++refusing;
    for (const std::string& word : words) {
      // The end position is included, so "кот" is tried with the byte in four places. The edges
      // matter: a tab refuses a word from inside but is trimmed at either end, so it cannot be
      // among these bytes.
      for (std::size_t at = 0; at <= word.size(); ++at) {
        std::string holding = word;
        holding.insert(at, 1, static_cast<char>(b));
        EXPECT_FALSE(IsRussianWord(holding)) << b << " in " << Windows1251ToUtf8(holding);
      }
    }
  }
  // Neither the letters, look-alikes included, nor what trims a word.
  EXPECT_EQ(refusing, 256 - 66 - 18 - 34);
}

// The word holds look-alikes to repair and a no-break space to trim, the two steps that would show
// in the caller's string if they were done in place.
TEST(RussianWord, LeavesTheCallersTextAlone) {
  const std::string word = "Mocква" + kNoBreak;
  const std::string copy = word;
  IsRussianWord(word);
  EXPECT_EQ(word, copy);
}

TEST(LetterClasses, LookAlikesRepairToRussianLetters) {
  const std::string latin = "ABCHKMOPTXEacopxye";
  std::string repaired;
  for (char c : latin) repaired.push_back(static_cast<char>(RepairLookAlike(static_cast<Byte>(c))));
  EXPECT_EQ(repaired, W("АВСНКМОРТХЕасорхуе"));
  // Going through all 256 byte values shows that nothing beyond the 18 listed letters is repaired.
  // Small Latin k, for one, comes back as it was, which is why "pyka" is refused.
  for (int b = 0; b < 256; ++b) {
    const Byte byte = static_cast<Byte>(b);
    const bool look_alike = latin.find(static_cast<char>(byte)) != std::string::npos;
    if (!look_alike) {
      EXPECT_EQ(RepairLookAlike(byte), byte) << b;
    }
    EXPECT_EQ(IsLetterAfterRepair(byte), IsRussianLetter(byte) || look_alike) << b;
  }
}

}  // namespace
}  // namespace lumar
