// The case the spelling dictionary writes a word beginning with "я" in, whichever case the
// word is given in.

#include "engine/unicode_reading_word_case.h"

#include <gtest/gtest.h>

#include <string>

#include "text/utf8_text.h"

namespace lumar {
namespace {

struct CaseOfWord {
  std::u32string word;
  DictionaryCase said;
};

TEST(CaseTheDictionaryWrites, NamesWithTheirCapitalOtherWordsSmall) {
  const CaseOfWord cases[] = {
      {U"языка", DictionaryCase::kSmall},
      {U"Языка", DictionaryCase::kSmall},
      {U"является", DictionaryCase::kSmall},  // a form unmunch finds on the 8-bit copy only
      {U"ярче", DictionaryCase::kSmall},
      {U"ящиками", DictionaryCase::kSmall},
      {U"ярославле", DictionaryCase::kCapital},
      {U"Ярославле", DictionaryCase::kCapital},
      {U"Японией", DictionaryCase::kCapital},
      {U"Яков", DictionaryCase::kUnknown},     // a name and a word ("яков", yaks) alike
      {U"яндексе", DictionaryCase::kUnknown},  // not in the dictionary
      {U"язык-то", DictionaryCase::kUnknown},
      {U"ЯЗЫКА", DictionaryCase::kUnknown},
      {U"", DictionaryCase::kUnknown},
      {U"название", DictionaryCase::kUnknown},
  };
  for (const CaseOfWord& c : cases) {
    EXPECT_EQ(CaseTheDictionaryWrites(c.word), c.said) << EncodeUtf8(c.word);
  }
}

}  // namespace
}  // namespace lumar
