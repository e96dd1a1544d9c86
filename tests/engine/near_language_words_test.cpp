// The commonest Bulgarian and Macedonian words that no Russian text holds.

#include "engine/near_language_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "text/utf8_text.h"

namespace lumar {
namespace {

bool Near(const char* utf8) {
  std::u32string word;
  EXPECT_TRUE(DecodeUtf8(utf8, word));
  return IsNearLanguageWord(word);
}

TEST(NearLanguageWords, AreTheirCommonestWordsInAnyCase) {
  EXPECT_TRUE(Near("ако"));
  EXPECT_TRUE(Near("може"));
  EXPECT_TRUE(Near("Може"));
  EXPECT_TRUE(Near("ГИ"));
  EXPECT_TRUE(Near("«може»"));
}

// Every listed word is found, in both forms it is asked in, and a listed word with a
// letter more or less is not: the lookup must find each word wherever it was placed.
TEST(NearLanguageWords, EveryListedWordIsFoundAndNothingBeside) {
  constexpr std::string_view kListed[] = {
#include "engine/near_language_words.inc"
  };
  for (const std::string_view word : kListed) {
    EXPECT_TRUE(IsNearLanguageWord1251(word)) << word;
    std::string capitals(word);
    for (char& c : capitals) {
      const auto b = static_cast<unsigned char>(c);
      if (b >= 0xE0) c = static_cast<char>(b - 0x20);
      if (b == 0xB8) c = static_cast<char>(0xA8);
    }
    EXPECT_TRUE(IsNearLanguageWord1251("\xAB" + capitals + ",")) << word;
    const std::string longer = std::string(word) + "\xE0";
    const bool longer_listed =
        std::find(std::begin(kListed), std::end(kListed), longer) != std::end(kListed);
    EXPECT_EQ(IsNearLanguageWord1251(longer), longer_listed) << word;
    const std::string_view shorter = word.substr(0, word.size() - 1);
    const bool shorter_listed =
        std::find(std::begin(kListed), std::end(kListed), shorter) != std::end(kListed);
    EXPECT_EQ(IsNearLanguageWord1251(shorter), shorter_listed) << word;
  }
}

TEST(NearLanguageWords, AreNoRussianWords) {
  for (const char* russian : {"может", "не", "да", "на", "файл", "дали", "след", "само", "при"})
    EXPECT_FALSE(Near(russian)) << russian;
  // A word with a letter Russian lacks, or Latin letters, is another rule's business.
  EXPECT_FALSE(Near("моjе"));
  EXPECT_FALSE(Near(""));
}

}  // namespace
}  // namespace lumar
