/*
 * Checks the count line and the two word lists that BuildWordLists makes from the sample kept in
 * the detection state. The sample is filled by hand where the wording or the encoding matters, and
 * by a real AutoDetect run where the chain found matters.
 */
#include "engine/word_lists.h"

#include <gtest/gtest.h>

#include "detection_fixtures.h"
#include "engine/detection.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

using test::W;

TEST(WordLists, CountLineTakesTheRussianEnding) {
  const std::string prefix =
      "\xC4\xEB\xFF \xF0\xE0\xF1\xEF\xEE\xE7\xED\xE0\xED\xE8\xFF "
      "\xE8\xF1\xEF\xEE\xEB\xFC\xE7\xF3\xE5\xF2\xF1\xFF ";
  // The last digit decides, except that 11 and 12 take no ending: 21 goes like 1, 24 like 2 and 3,
  // while 0, 5, 20 and 25 add nothing.
  const std::pair<std::size_t, const char*> cases[] = {
      {1, "\xEE"}, {21, "\xEE"}, {2, "\xE0"}, {3, "\xE0"}, {24, "\xE0"}, {5, ""},
      {11, ""},    {12, ""},     {20, ""},    {25, ""},    {0, ""}};
  for (const auto& [n, ending] : cases) {
    EngineState state;
    state.detection.sample.assign(n, W("дом"));
    EXPECT_EQ(BuildWordLists(state).count_line,
              prefix + std::to_string(n) + " \xF1\xEB\xEE\xE2" + ending)
        << n;
  }
  EngineState state;
  state.cfg.English = true;
  state.detection.sample = {W("дом")};
  EXPECT_EQ(BuildWordLists(state).count_line, "1 words used for detection");
}

TEST(WordLists, JudgesTheWordsAfterTheBestChainAloneForAnyTarget) {
  EngineState state;
  test::UseEnglishDefaults(state);
  state.target = kDos;
  HeadlessWindow window;
  state.working_text = test::InCodePage(test::RussianProse(), kKoi8);
  ASSERT_TRUE(AutoDetect(state, window));
  const WordLists lists = BuildWordLists(state);
  // In Windows-1251, not in the target's Dos, although the table now ends in Dos.
  std::string expected;
  // The sample keeps the words in Koi8 as they were read, so they are converted here. Each word is
  // followed by a space, the last one too.
  for (const auto& word : state.detection.sample)
    expected += ConvertText(word, kKoi8, kWindows) + " ";
  // Joining the lists gives the sample's order only while no recognised word follows an unknown
  // one, which matters when the prose is changed.
  EXPECT_EQ(lists.recognised + lists.unknown, expected);
  EXPECT_EQ(lists.recognised.rfind(W("Вечером мы пошли "), 0), 0u);
  EXPECT_LT(lists.unknown.size(), lists.recognised.size());
}

TEST(WordLists, DecodesTheWordsWhenTheCountWasReachedOnUtf8) {
  EngineState state;
  // The sample holds UTF-8 here, and utf8_source says so; the lists still come out in
  // Windows-1251.
  state.detection.sample = {Windows1251ToUtf8(W("привет")), Windows1251ToUtf8(W("Ъъъ"))};
  state.utf8_source = true;
  const WordLists lists = BuildWordLists(state);
  EXPECT_EQ(lists.recognised, W("привет "));
  EXPECT_EQ(lists.unknown, W("Ъъъ "));
}

}  // namespace
}  // namespace lumar
