// The commonest Bulgarian and Macedonian words that no Russian text holds.

#include "engine/near_language_words.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(NearLanguageWords, AreNoRussianWords) {
  for (const char* russian : {"может", "не", "да", "на", "файл", "дали", "след", "само", "при"})
    EXPECT_FALSE(Near(russian)) << russian;
  // A word with a letter Russian lacks, or Latin letters, is another rule's business.
  EXPECT_FALSE(Near("моjе"));
  EXPECT_FALSE(Near(""));
}

}  // namespace
}  // namespace lumar
