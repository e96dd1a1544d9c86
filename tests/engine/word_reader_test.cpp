/*
 * Checks how lines of text become words, from the outer call down to its parts. NextWord is run
 * over whole texts, NextChar shows the stream of characters with the lines joined, and LineHasWord
 * and HasVaryingLetters are the rules for skipping a line and dropping a word. A reader is given
 * its lines by ResetWordReader before anything is read.
 */
#include "engine/word_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/test_text.h"

namespace lumar {
namespace {

using test::W;
using Words = std::vector<std::string>;

// Every word the reader gives for the lines, in order (lines written in UTF-8).
Words ReadAll(const TextLines& lines) {
  WordReader reader;
  reader.ResetWordReader(lines);
  Words words;
  // An empty word means the end of the text. NextWord therefore has to pass over dropped words
  // itself; giving one back as empty would end this loop early.
  for (std::string w = reader.NextWord(); !w.empty(); w = reader.NextWord()) {
    words.push_back(w);
  }
  return words;
}

TextLines Lines(std::initializer_list<const char*> utf8) {
  TextLines lines;
  for (const char* line : utf8) lines.push_back(W(line));
  return lines;
}

Words WordsOf(std::initializer_list<const char*> utf8) {
  Words words;
  for (const char* w : utf8) words.push_back(W(w));
  return words;
}

struct ReaderCase {
  const char* what;
  TextLines lines;
  Words expected;
};

// gtest prints a failing parameter with this operator; without it the struct would show as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const ReaderCase& c) {
  return os << c.what;
}

class WordReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(WordReaderCases, YieldExpectedWords) {
  EXPECT_EQ(ReadAll(GetParam().lines), GetParam().expected);
}

// A line after the first is skipped unless it has two adjacent non-spaces. The last line is the
// exception: after "мир!" the line "a b c" stays skipped, but after "мир", a word closed only by
// the end of its line, a, b and c are read. A middle line is skipped in both situations.
INSTANTIATE_TEST_SUITE_P(
    Text, WordReaderCases,
    ::testing::Values(
        ReaderCase{"empty text", {}, {}}, ReaderCase{"only empty lines", {"", "", ""}, {}},
        ReaderCase{"punctuation and two lines", Lines({"Привет,мир!", "как дела"}),
                   WordsOf({"Привет", "мир", "как", "дела"})},
        ReaderCase{"a later line of lone letters is skipped",
                   Lines({"Привет, мир!", "a b c", "как дела"}),
                   WordsOf({"Привет", "мир", "как", "дела"})},
        ReaderCase{"the first line is always read", Lines({"a b c", "как дела"}),
                   WordsOf({"a", "b", "c", "как", "дела"})},
        ReaderCase{"a skipped last line stays skipped after a separator",
                   Lines({"Привет, мир!", "a b c"}), WordsOf({"Привет", "мир"})},
        ReaderCase{"a skipped last line is read after a word ending its line",
                   Lines({"Привет, мир", "a b c"}), WordsOf({"Привет", "мир", "a", "b", "c"})},
        ReaderCase{"a skipped middle line stays skipped after a word ending its line",
                   Lines({"Привет, мир", " x ", "как дела"}),
                   WordsOf({"Привет", "мир", "как", "дела"})},
        ReaderCase{"digits stay inside words", Lines({"12й дом"}), WordsOf({"12й", "дом"})},
        ReaderCase{"the grave accent stays inside words", Lines({"за`мок, Пушкин"}),
                   WordsOf({"за`мок", "Пушкин"})},
        ReaderCase{"high bytes never separate", Lines({"«Война и мир» — роман"}),
                   WordsOf({"«Война", "и", "мир»", "—", "роман"})},
        ReaderCase{"words without varying letters are dropped", Lines({"аа мама ЖЖЖЖ абба я ааа"}),
                   WordsOf({"мама", "я"})},
        ReaderCase{"tab separates but counts for a line's word", Lines({"один", "a\tb"}),
                   WordsOf({"один", "a", "b"})}));

TEST(WordReader, CutsLongRunsAt255AndDropsTheNextCharacter) {
  std::string run;
  // Running through the alphabet keeps neighbouring letters different, so neither piece is dropped
  // for sameness. The 300 characters give pieces of 255 and 44, and the one at index 255 is lost
  // at the cut.
  for (int i = 0; i < 300; ++i) run.push_back(static_cast<char>('a' + i % 26));
  const Words words = ReadAll({run});
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], run.substr(0, 255));
  EXPECT_EQ(words[1], run.substr(256));
}

TEST(WordReader, JudgesEachCutPieceByItsLetters) {
  // In both texts the Q falls on the cut and is lost. The pieces of x and of z are each dropped,
  // although the whole run has different letters; in the second text only the piece of 200 y and
  // 55 z remains.
  const std::string first(255, 'x');
  EXPECT_EQ(ReadAll({first + "Q" + "zzz"}), Words{});
  const std::string varied = std::string(200, 'y') + std::string(55, 'z');
  EXPECT_EQ(ReadAll({varied + "Q" + "zzz"}), Words{varied});
}

TEST(WordReader, ReadsSeventyThousandLinesToTheEnd) {
  // More lines than 16 bits can number (65535): an index that wrapped would never reach the last
  // line, which alone holds a different word.
  TextLines lines(70000, W("слово"));
  lines.back() = W("конец");
  const Words words = ReadAll(lines);
  ASSERT_EQ(words.size(), 70000u);
  EXPECT_EQ(words.back(), W("конец"));
}

TEST(WordReader, ReadsASeventyThousandCharacterLineToTheEnd) {
  // The same limit inside one line: 11667 copies of six characters make 70002 before the last word
  // begins.
  std::string line;
  while (line.size() < 70000) line += W("слово ");
  line += W("конец");
  const Words words = ReadAll({line});
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.back(), W("конец"));
}

TEST(WordReader, NextCharJoinsReadLinesWithCarriageReturn) {
  // "x" has no two adjacent non-spaces, so it is skipped and leaves no second carriage return
  // between "ab" and "cd".
  const TextLines lines = {"ab", "x", "cd"};
  WordReader reader;
  reader.ResetWordReader(lines);
  std::string seen;
  char c = '?';
  while (reader.NextChar(c)) seen.push_back(c);
  EXPECT_EQ(seen, "ab\rcd");
  // The call that reports the end still stores a carriage return, closing the last line. With no
  // lines at all the argument is not touched, as the next test shows.
  EXPECT_EQ(c, '\r');
  EXPECT_FALSE(reader.NextChar(c));
}

TEST(WordReader, NextCharLeavesTheCharacterAtTheEnd) {
  const TextLines lines;
  WordReader reader;
  reader.ResetWordReader(lines);
  char c = 'q';
  EXPECT_FALSE(reader.NextChar(c));
  EXPECT_EQ(c, 'q');
}

TEST(WordReader, ResetStartsOver) {
  const TextLines lines = Lines({"мама мыла раму"});
  WordReader reader;
  reader.ResetWordReader(lines);
  EXPECT_EQ(reader.NextWord(), W("мама"));
  // The reset comes in the middle of a line, so the place within the line must go back too;
  // otherwise "мыла" would be next.
  reader.ResetWordReader(lines);
  EXPECT_EQ(reader.NextWord(), W("мама"));
  EXPECT_EQ(reader.NextWord(), W("мыла"));
}

struct LineCase {
  const char* line;
  bool has_word;
};

TEST(LineHasWord, NeedsTwoAdjacentNonSpaces) {
  // Only ' ' counts as a space here. A tab does not, so "a\tb" passes, although the reader then
  // splits it into a and b.
  const LineCase cases[] = {
      {"", false},  {"x", false},     {"  ", false},  {"a b c", false}, {" a ", false},
      {"ab", true}, {"a b cd", true}, {"a\tb", true}, {"\t\t", true},   {"\xA0\xA0", true},
  };
  for (const auto& c : cases) EXPECT_EQ(LineHasWord(c.line), c.has_word) << '"' << c.line << '"';
}

TEST(HasVaryingLetters, LooksAtTheMiddleOfLongerWords) {
  // From four letters on, the first and the last are left out: "абба" is judged by "бб" and fails,
  // "мама" by "ам" and passes. Shorter words are judged whole, so "ааб" passes. A single letter
  // passes, an empty word does not.
  const LineCase cases[] = {
      {"я", true},    {"ЯЯ", false},   {"ая", true},    {"ааа", false},
      {"ааб", true},  {"абба", false}, {"аааб", false}, {"баааа", false},
      {"абвг", true}, {"мама", true},  {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasVaryingLetters(W(c.line)), c.has_word) << '"' << c.line << '"';
  }
}

}  // namespace
}  // namespace lumar
