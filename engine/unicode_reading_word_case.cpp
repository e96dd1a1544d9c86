/*
 * Counts, for each reading of a text, the sample words whose first "я" or "Я" has the case the
 * dictionary gives it. For each word position it looks for two readings that differ only in that
 * first letter, asks a sorted word list which case is right, and then checks in the text itself
 * that the word stands inside a sentence. Only when all three agree do the readings with the right
 * spelling gain a point. The first reading must hold the words as they stand in the text, since
 * they are searched for there.
 */
#include "engine/unicode_reading_word_case.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/unicode_readings.h"
#include "engine/unicode_words.h"
#include "text/utf8_text.h"

namespace lumar {
namespace {

constexpr std::string_view kYaWords[] = {
#include "engine/unicode_reading_ya_words.inc"
};
// The binary search needs this order; strings of char compare as unsigned bytes, so entries
// beginning with 0xDF come before those with 0xFF.
static_assert(std::is_sorted(std::begin(kYaWords), std::end(kYaWords)));

constexpr char kSmallYa1251 = '\xFF';
constexpr char kCapitalYa1251 = '\xDF';

bool IsListed(std::string_view word1251) {
  return std::binary_search(std::begin(kYaWords), std::end(kYaWords), word1251);
}

bool BeginsWithYa(const std::u32string& word) {
  return !word.empty() && (word[0] == U'я' || word[0] == U'Я');
}

// The sample cuts words at ASCII signs, digits and spaces ("?" and Latin letters belong to
// the word).
bool SeparatesWords(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0x80 || c == '?') return false;
  return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

// The character that ends at `end` (exclusive) of well-formed UTF-8.
char32_t CharBefore(std::string_view utf8, std::size_t end) {
  // `end` must be above 0. Continuation bytes (10xxxxxx) are stepped over until the lead byte.
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
  return ReadUtf8Char(utf8, start).code_point;
}

// A step that cannot undo the character leaves it as it is for the next step. 0 stands for a
// result that is not one character, which the caller then takes for no Russian letter.
char32_t ReadBack(const UnicodeSteps& steps, char32_t c) {
  std::u32string read(1, c);
  std::u32string out;
  for (const UnicodeStep& step : steps) {
    if (UndoStepOnWord(step, read, nullptr, LostLetters::kLikeliest, out) == WordUndo::kUndone)
      read = out;
  }
  return read.size() == 1 ? read[0] : 0;
}

// The word `at` bytes into the text stands after a small Russian letter on its line, as both
// readings read that letter, with a comma between at most ("потока, языка").
bool FollowsSmallLetter(std::string_view utf8, std::size_t at, const UnicodeSteps& a,
                        const UnicodeSteps& b) {
  std::size_t end = at;
  while (end > 0 && utf8[end - 1] == ' ') --end;
  // No space before the word: it opens the text or a line, or follows a sign directly. Only spaces
  // are skipped, so a line break ends the look back.
  if (end == at) return false;
  if (end > 0 && utf8[end - 1] == ',') --end;
  if (end == 0 || SeparatesWords(utf8[end - 1])) return false;
  const char32_t before = CharBefore(utf8, end);
  for (const UnicodeSteps* steps : {&a, &b}) {
    const char32_t read = ReadBack(*steps, before);
    if (!IsRussianCodePoint(read) || LowerRussian(read) != read) return false;
  }
  return true;
}

// Wherever the text holds the word `as_is` whole, it stands inside a sentence.
bool StandsInsideSentences(std::string_view utf8, const std::u32string& as_is,
                           const UnicodeSteps& a, const UnicodeSteps& b) {
  const std::string word = EncodeUtf8(as_is);
  bool found = false;
  for (std::size_t at = utf8.find(word); at != std::string_view::npos;
       at = utf8.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    // A match inside a longer word, such as "языка" in "языками", says nothing about this word.
    if ((at > 0 && !SeparatesWords(utf8[at - 1])) ||
        (end < utf8.size() && !SeparatesWords(utf8[end])))
      continue;
    // One place outside a sentence is enough to reject the word, since a capital may be right
    // there.
    if (!FollowsSmallLetter(utf8, at, a, b)) return false;
    found = true;
  }
  return found;
}

}  // namespace

DictionaryCase CaseTheDictionaryWrites(std::u32string_view word) {
  if (word.empty() || (word[0] != U'я' && word[0] != U'Я')) return DictionaryCase::kUnknown;
  std::string small(1, kSmallYa1251);
  for (const char32_t c : word.substr(1)) {
    if (c == U'ё') {
      // 0xE5 is "е": words with "ё" are looked up under "е".
      small.push_back('\xE5');
    } else if (c >= U'а' && c <= U'я') {
      // Windows-1251 keeps "а" to "я" in Unicode order from 0xE0: "к" (U+043A) gives 0xEA.
      small.push_back(static_cast<char>(0xE0 + (c - U'а')));
    } else {
      return DictionaryCase::kUnknown;
    }
  }
  std::string capital = small;
  capital[0] = kCapitalYa1251;
  const bool as_small = IsListed(small);
  // Equal answers mean listed both ways or not at all.
  if (as_small == IsListed(capital)) return DictionaryCase::kUnknown;
  return as_small ? DictionaryCase::kSmall : DictionaryCase::kCapital;
}

void CountWordsInDictionaryCase(std::string_view utf8, std::vector<SampleReading>& readings) {
  for (SampleReading& r : readings) r.words_in_dictionary_case = 0;
  if (readings.size() < 2) return;
  const std::size_t words = readings.front().words.size();
  for (std::size_t k = 0; k < words; ++k) {
    // Two readings that write this word with "я" and "Я" alike otherwise.
    std::size_t a = readings.size();
    std::size_t b = readings.size();
    for (std::size_t r = 0; r < readings.size() && b == readings.size(); ++r) {
      // With another number of words, position k would not be the same word.
      if (readings[r].words.size() != words || !BeginsWithYa(readings[r].words[k])) continue;
      for (std::size_t q = 0; q < r; ++q) {
        const std::u32string& x = readings[q].words[k];
        const std::u32string& y = readings[r].words[k];
        if (readings[q].words.size() == words && BeginsWithYa(x) && x[0] != y[0] &&
            std::u32string_view(x).substr(1) == std::u32string_view(y).substr(1)) {
          a = q;
          b = r;
          break;
        }
      }
    }
    if (b == readings.size()) continue;
    const DictionaryCase said = CaseTheDictionaryWrites(readings[a].words[k]);
    if (said == DictionaryCase::kUnknown ||
        !StandsInsideSentences(utf8, readings.front().words[k], readings[a].steps,
                               readings[b].steps))
      continue;
    const char32_t first = said == DictionaryCase::kSmall ? U'я' : U'Я';
    const std::u32string_view rest = std::u32string_view(readings[a].words[k]).substr(1);
    // Any reading with this spelling gains, not just the pair: for "название языка" those with
    // "языка" get one, those with "Языка" none.
    for (SampleReading& r : readings) {
      if (r.words.size() == words && !r.words[k].empty() && r.words[k][0] == first &&
          std::u32string_view(r.words[k]).substr(1) == rest)
        ++r.words_in_dictionary_case;
    }
  }
}

}  // namespace lumar
