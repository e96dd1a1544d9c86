#include "engine/unicode_words.h"

#include <algorithm>

#include "text/utf8_text.h"

namespace lumar {
namespace {

constexpr std::size_t kSampleWords = 300;
constexpr std::size_t kPartWords = kSampleWords / 3;  // beginning, middle and end

// Collects the non-ASCII words of the lines from `from` onwards, up to `limit` words.
// The words the readings are weighed on end at ASCII signs, digits and spaces, which stay
// themselves in every reading: "NULL-массивы" is weighed as "NULL" and "массивы" in all of
// them. Latin letters belong to the word ("café" stays whole), and so does "?", which may
// stand for a byte the misreading lost.
constexpr bool SeparatesWords(char32_t c) {
  if (c >= 0x80 || c == '?') return false;
  return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

// Russian text declines a Latin word by an ending after an apostrophe ("postmaster'е",
// "Windows'а"): the ending is no word of its own, and as one ("е") the word test refuses it.
bool EndsLatinWord(std::string_view text, std::size_t start) {
  if (start < 2 || text[start - 1] != '\'') return false;
  const char before = text[start - 2];
  return (before >= 'A' && before <= 'Z') || (before >= 'a' && before <= 'z');
}

void CollectWords(std::string_view text, std::size_t from, std::size_t to, std::size_t limit,
                  std::vector<std::u32string>& words) {
  std::size_t taken = 0;
  std::size_t i = from;
  while (i < to && taken < limit) {
    while (i < to && SeparatesWords(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t end = i;
    while (end < to && !SeparatesWords(static_cast<unsigned char>(text[end]))) ++end;
    const std::string_view word = text.substr(i, end - i);
    if (HasNonAsciiByte(word) && !EndsLatinWord(text, i)) {
      DecodeUtf8(word, words.emplace_back());  // the text is well-formed UTF-8
      ++taken;
    }
    i = end;
  }
}

std::size_t LineStartAtOrAfter(std::string_view text, std::size_t at) {
  if (at == 0) return 0;
  const std::size_t lf = text.find('\n', at - 1);
  return lf == std::string_view::npos ? text.size() : lf + 1;
}

}  // namespace

bool HasNonAsciiByte(std::string_view word) {
  for (const char c : word) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

std::u32string Decoded(std::string_view utf8) {
  std::u32string out;
  DecodeUtf8(utf8, out);
  return out;
}

std::vector<std::u32string> DrawWords(std::string_view text) {
  std::vector<std::u32string> words;
  words.reserve(kSampleWords);
  const std::size_t third = text.size() / 3;
  const std::size_t middle = LineStartAtOrAfter(text, third);
  const std::size_t last = std::max(middle, LineStartAtOrAfter(text, 2 * third));
  if (text.size() < 64 * 1024) {
    CollectWords(text, 0, text.size(), kSampleWords, words);
    return words;
  }
  CollectWords(text, 0, middle, kPartWords, words);
  CollectWords(text, middle, last, kPartWords, words);
  CollectWords(text, last, text.size(), kPartWords, words);
  return words;
}

std::vector<std::u32string_view> LineWords(std::u32string_view line) {
  std::vector<std::u32string_view> words;
  LineWords(line, words);
  return words;
}

void LineWords(std::u32string_view line, std::vector<std::u32string_view>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && SeparatesWords(line[i])) ++i;
    std::size_t end = i;
    while (end < line.size() && !SeparatesWords(line[end])) ++end;
    if (end > i) words.push_back(line.substr(i, end - i));
    i = end;
  }
}

double WordBits(std::string_view word1251) {
  thread_local ReadingCandidate candidate{0, {std::string()}, 0};
  candidate.sample.front().assign(word1251);
  return ScoreReading(candidate).bits;
}

bool StandsAloneInProse(char32_t c) {
  switch (c) {
    case U'\u2014':  // —
    case U'\u2013':  // –
    case U'\u00AB':  // «
    case U'\u00BB':  // »
    case U'\u201E':  // „
    case U'\u201C':  // “
    case U'\u201D':  // ”
    case U'\u2026':  // …
    case U'\u2116':  // №
      return true;
    default:
      return c < 0x80;
  }
}

// The Russian words of one letter.
bool IsOneLetterWord(char32_t c) {
  for (const char32_t w : std::u32string_view(U"авикосуяАВИКОСУЯ")) {
    if (c == w) return true;
  }
  return false;
}

std::size_t RussianLetters(const ReadingCandidate& c) {
  std::size_t letters = 0;
  for (const std::string& word : c.sample) {
    for (const char ch : word) {
      const auto b = static_cast<unsigned char>(ch);
      letters += (b >= 0xC0 || b == 0xA8 || b == 0xB8) ? 1 : 0;
    }
  }
  return letters;
}

}  // namespace lumar
