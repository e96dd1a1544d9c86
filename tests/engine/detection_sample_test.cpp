/*
 * Checks which words DrawSample picks from a text for detection to score. Each test builds its
 * words in Windows-1251, passes them through a fresh WordReader and compares the sample, whose
 * order matters because a replacement takes over the slot of the word it ousts. The later tests
 * first fill the sample to 25 words, since replacement rules show only once it is full.
 */
#include "engine/detection_sample.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/word_reader.h"
#include "text/test_text.h"

namespace lumar {
namespace {

using test::W;

std::vector<std::string> SampleOf(const TextLines& text) {
  WordReader reader;
  reader.ResetWordReader(text);
  return DrawSample(reader);
}

std::string Join(const std::vector<std::string>& words) {
  std::string line;
  for (const auto& w : words) line += w + " ";
  return line;
}

TEST(DetectionSample, TakesOnlyShortCyrillicWordsWithLookAlikeLatinLetters) {
  const std::string too_long = W("превысокомногорассмотрительствующий");
  const std::string mixed = "M" + W("осква");  // a Latin M
  // The digit in the first word, the all-Latin second and the "z", which resembles no Cyrillic
  // letter, rule those words out.
  const auto sample =
      SampleOf({W("дом1 ") + "Ukraine " + too_long + " z" + W("мир ") + mixed + " " + W("кот")});
  EXPECT_EQ(sample, (std::vector<std::string>{mixed, W("кот")}));
}

TEST(DetectionSample, StopsAtTwentyFiveDifferentWords) {
  std::vector<std::string> words;
  // The last letters run from 0xE0 to 0xFD, so no word repeats and words 26 to 30 find no slot to
  // take.
  for (int i = 0; i < 30; ++i)
    words.push_back(W("слово") + std::string(1, static_cast<char>(0xE0 + i)));
  const auto sample = SampleOf({Join(words)});
  EXPECT_EQ(sample, std::vector<std::string>(words.begin(), words.begin() + 25));
}

TEST(DetectionSample, RepeatedWordsMakeRoomForNewOnes) {
  std::vector<std::string> words;
  for (int i = 0; i < 25; ++i) words.push_back(W("мама"));
  const std::string later[] = {W("мыла"), W("раму"), W("папа")};
  for (const auto& w : later) words.push_back(w);
  const auto sample = SampleOf({Join(words)});
  ASSERT_EQ(sample.size(), 25u);
  // Each new word replaces the first word that has a later equal one.
  EXPECT_EQ(sample[0], later[0]);
  EXPECT_EQ(sample[1], later[1]);
  EXPECT_EQ(sample[2], later[2]);
  EXPECT_EQ(sample[3], W("мама"));
}

TEST(DetectionSample, LongerWordsReplaceOneLetterWordsWhileThereAreTwelve) {
  std::vector<std::string> words;
  const std::string letters = W("абвгдежзиклмн");  // 13 different one-letter words
  for (char c : letters) words.push_back(std::string(1, c));
  // These twelve distinct words bring the sample to exactly 25, leaving one-letter words as the
  // only ones to replace.
  for (int i = 0; i < 12; ++i)
    words.push_back(W("дом") + std::string(1, static_cast<char>(0xE0 + i)));
  const std::string more[] = {W("река"), W("поле"), W("лес"), W("гора")};
  for (const auto& w : more) words.push_back(w);
  const auto sample = SampleOf({Join(words)});
  ASSERT_EQ(sample.size(), 25u);
  // 13 -> 12 -> 11 one-letter words; then "лес" stops the drawing.
  EXPECT_EQ(sample[0], more[0]);
  EXPECT_EQ(sample[1], more[1]);
  EXPECT_EQ(sample[2], letters.substr(2, 1));
  EXPECT_EQ(std::count(sample.begin(), sample.end(), more[2]), 0);
}

TEST(DetectionSample, AOneLetterWordDoesNotReplaceAnother) {
  std::vector<std::string> words;
  const std::string letters = W("абвгдежзиклмнопрстуфхцчшщ");  // 25 one-letter words
  for (char c : letters) words.push_back(std::string(1, c));
  // This word is passed over without ending the drawing: the two-letter word after it still gets
  // slot 0.
  words.push_back(W("я"));
  words.push_back(W("ёж"));
  const auto sample = SampleOf({Join(words)});
  EXPECT_EQ(sample[0], W("ёж"));
  EXPECT_EQ(std::count(sample.begin(), sample.end(), W("я")), 0);
}

}  // namespace
}  // namespace lumar
