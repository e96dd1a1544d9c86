/*
 * Enumerates chains by plain counting, scores each by converting every word step by step, and
 * keeps those that beat the best count so far. A chain fills from the front with pair numbers 1 to
 * 12, and zeros after them are steps not taken. The random helpers draw from the caller's
 * generator, so a fixed seed repeats a sample only while the order of draws stays the same.
 */
#pragma once
// The chain search's definition without any of its shortcuts, and random samples of words
// put through wrong chains: what the tables, the scorer and the search are checked against.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "decoders/utf8.h"
#include "detection_fixtures.h"
#include "engine/chain_scorer.h"
#include "engine/chain_tables.h"
#include "engine/detection_report.h"
#include "engine/russian_word.h"
#include "text/windows1251.h"

namespace lumar::test {

// Every chain in search order, reducible ones included, without any of the search's
// shortcuts: the definition the fast search must match.
inline bool NextLiteralChain(Chain& chain, int max_depth) {
  // Counts like an odometer whose first step turns fastest: {12, 3} becomes {1, 4}, and {12}
  // becomes {1, 1}. Wrapping to 1, not 0, leaves no gap inside a chain.
  std::size_t k = 0;
  ++chain[k];
  while (chain[k] > 12) {
    chain[k] = 1;
    if (++k == chain.size()) return false;
    ++chain[k];
  }
  // Depth never shrinks while counting, so the first chain that is too deep ends the enumeration;
  // the caller's chain is left holding it.
  return ChainDepth(chain) <= max_depth;
}

inline ChainScore LiteralScore(const std::vector<std::string>& sample, const Chain& chain,
                               bool utf8) {
  int plain = 0;
  int decoded = 0;
  for (const std::string& word : sample) {
    std::string converted = word;
    for (const std::uint8_t pair : chain) {
      const CandidatePair& p = CandidatePairs()[pair];
      converted = ConvertText(converted, p.source, p.target);
    }
    if (IsRussianWord(converted)) ++plain;
    std::string out;
    if (utf8 && Utf8Decode(converted, out) && IsRussianWord(out)) ++decoded;
  }
  // A Windows-1251 word without UTF-8 sequences passes Utf8Decode unchanged and counts in both
  // sums, so a tie must go to the plain reading.
  return decoded > plain ? ChainScore{decoded, true} : ChainScore{plain, false};
}

struct Improvement {
  Chain chain;
  int count;
  bool utf8;
  bool operator==(const Improvement&) const = default;
};

inline std::vector<Improvement> LiteralSearch(const std::vector<std::string>& sample, int max_depth,
                                              bool utf8, int limit) {
  std::vector<Improvement> found;
  int best = 0;
  Chain chain{};
  // The empty chain is scored first, so text that is already Russian is found before any
  // conversion.
  do {
    const ChainScore score = LiteralScore(sample, chain, utf8);
    if (score.count > best) {
      best = score.count;
      found.push_back({chain, score.count, score.utf8});
      // The limit is tested only after an improvement is stored, so the chain that passes it is
      // the last one reported.
      if (DetectionPercentage(best, sample.size()) > limit) break;
    }
  } while (NextLiteralChain(chain, max_depth));
  return found;
}

inline const char* const kWords[] = {
    "молоко",  "дорога", "солнце", "ветер",   "книга",   "окно",  "вода",   "человек",
    "город",   "время",  "жизнь",  "работа",  "слово",   "место", "лицо",   "друг",
    "глаз",    "вопрос", "дом",    "сторона", "страна",  "мир",   "случай", "голова",
    "ребёнок", "сила",   "конец",  "вид",     "система", "часть", "я",      "и",
    "в",       "на",     "он",     "мы",      "Москва",  "Ёлка",  "ещё",    "объём"};

inline std::string RandomJunk(std::mt19937& random) {
  std::string word;
  const int length = 2 + static_cast<int>(random() % 7);
  for (int i = 0; i < length; ++i) word += static_cast<char>(0x80 + random() % 128);
  return word;
}

// May return a reducible chain; depth must not exceed the chain's length.
inline Chain RandomChain(std::mt19937& random, int depth) {
  Chain chain{};
  for (int k = 0; k < depth; ++k)
    chain[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(1 + random() % 12);
  return chain;
}

inline std::string ApplyChain(std::string word, const Chain& chain) {
  const ByteTable table = ChainTable(chain);
  for (char& c : word) c = static_cast<char>(table[static_cast<Byte>(c)]);
  return word;
}

// Russian words (some as UTF-8 bytes) put through a wrong chain, mixed with junk.
inline std::vector<std::string> RandomSample(std::mt19937& random, bool with_utf8_words) {
  // One garbling chain serves the whole sample, so a single chain can put many words right at
  // once.
  const Chain garble = RandomChain(random, 1 + static_cast<int>(random() % 3));
  const std::size_t size = 1 + random() % 25;
  std::vector<std::string> sample;
  for (std::size_t i = 0; i < size; ++i) {
    std::string word;
    if (random() % 4 == 0) {
      word = RandomJunk(random);
    } else {
      const char* utf8 = kWords[random() % std::size(kWords)];
      // Without UTF-8 words the second draw is skipped, so the flag also changes every later draw.
      word = with_utf8_words && random() % 2 ? std::string(utf8) : W(utf8);
      word = ApplyChain(word, garble);
    }
    sample.push_back(word.substr(0, 15));
  }
  return sample;
}

}  // namespace lumar::test
