#include "engine/reading_choice.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/russian_model.h"
#include "engine/russian_word.h"
#include "text/letter_classes.h"

namespace lumar {
namespace {

// Prose is written in lower case, with capitals at the start of a word, or in capitals
// throughout; a wrong reading often mixes the two inside a word.
constexpr double kMixedCaseBits = -12.0;
constexpr double kCapitalsBits = -1.0;
// The price of one conversion step: a longer chain must explain the sample this much
// better to win over a shorter one.
constexpr double kStepBits = 6.0;
// How sharply the confidence falls as another reading comes near the best one.
constexpr double kRivalTemperatureBits = 2.0;
// Russian prose scores about -3 bits per trigram under the model, chance letters below -8.
constexpr double kRussianBitsPerTrigram = -5.0;
constexpr double kRussianSlope = 3.0;
// A confirmed reading reaches all of these.
constexpr double kMinConfidence = 0.5;
constexpr double kMinConfirmedPercent = 60.0;
// Fewer words than this outside the ones that chose the reading: all words confirm.
constexpr std::size_t kMinConfirmationWords = 8;

enum class WordCase { kLower, kCapitalised, kCapitals, kMixed };

WordCase CaseOf(std::string_view word) {
  int letters = 0;
  int upper = 0;
  bool first_upper = false;
  bool upper_after_first = false;
  bool lower_seen = false;
  for (const char ch : word) {
    const Byte b = RepairLookAlike(static_cast<Byte>(ch));
    if (!IsRussianLetter(b)) continue;
    const bool is_upper = IsUpperLetter(b);
    if (letters == 0)
      first_upper = is_upper;
    else if (is_upper)
      upper_after_first = true;
    if (!is_upper) lower_seen = true;
    upper += is_upper ? 1 : 0;
    ++letters;
  }
  if (upper == 0) return WordCase::kLower;
  if (!lower_seen) return letters > 1 ? WordCase::kCapitals : WordCase::kCapitalised;
  if (first_upper && !upper_after_first) return WordCase::kCapitalised;
  return WordCase::kMixed;
}

double CaseBits(std::string_view word) {
  switch (CaseOf(word)) {
    case WordCase::kMixed:
      return kMixedCaseBits;
    case WordCase::kCapitals:
      return kCapitalsBits;
    default:
      return 0;
  }
}

// A quote or a dash glued to a word is no part of it; a word of them alone is no word.
std::string_view WithoutNeutralEnds(std::string_view word) {
  while (!word.empty() && IsNeutralCharacter(word.front())) word.remove_prefix(1);
  while (!word.empty() && IsNeutralCharacter(word.back())) word.remove_suffix(1);
  return word;
}

double Logistic(double x) {
  return 1.0 / (1.0 + std::exp(-x));
}

std::size_t SampleHash(const std::vector<std::string>& sample) {
  std::size_t h = sample.size();
  for (const auto& w : sample) h = h * 1000003u ^ std::hash<std::string>{}(w);
  return h;
}

}  // namespace

ReadingScore ScoreReading(const ReadingCandidate& candidate) {
  ReadingScore score;
  for (const std::string& word : candidate.sample) {
    const WordModelScore letters = ScoreWordLetters(word);
    score.bits += letters.bits + CaseBits(word);
    score.trigrams += letters.trigrams;
  }
  score.bits_per_trigram = score.trigrams > 0 ? score.bits / score.trigrams : kForeignCharacterBits;
  score.choice_bits = score.bits - kStepBits * static_cast<double>(candidate.steps);
  return score;
}

double ConfirmedPercent(const ReadingCandidate& candidate) {
  const auto& sample = candidate.sample;
  std::size_t from = std::min(candidate.used_in_choosing, sample.size());
  if (sample.size() - from < kMinConfirmationWords) from = 0;
  int words = 0;
  int accepted = 0;
  for (std::size_t i = from; i < sample.size(); ++i) {
    const std::string_view word = WithoutNeutralEnds(sample[i]);
    if (word.empty()) continue;
    ++words;
    if (IsRussianWord(word)) ++accepted;
  }
  return words == 0 ? 0 : 100.0 * accepted / words;
}

ReadingChoice ChooseReading(std::span<const ReadingCandidate> candidates) {
  ReadingChoice choice;
  if (candidates.empty()) return choice;
  choice.scores.reserve(candidates.size());
  for (const ReadingCandidate& candidate : candidates)
    choice.scores.push_back(ScoreReading(candidate));

  // Best choice bits; among equals the fewer steps, then the earlier candidate.
  std::size_t best = 0;
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    const double a = choice.scores[i].choice_bits;
    const double b = choice.scores[best].choice_bits;
    if (a > b || (a == b && candidates[i].steps < candidates[best].steps)) best = i;
  }
  choice.best = best;

  // Readings that give the same words are one reading, however many chains lead to it.
  const std::size_t best_hash = SampleHash(candidates[best].sample);
  double rivals = 1.0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i == best || SampleHash(candidates[i].sample) == best_hash) continue;
    const double gap = choice.scores[i].choice_bits - choice.scores[best].choice_bits;
    rivals += std::exp2(gap / kRivalTemperatureBits);
  }
  const ReadingScore& winner = choice.scores[best];
  const double russian =
      Logistic((winner.bits_per_trigram - kRussianBitsPerTrigram) * kRussianSlope);
  choice.confidence = russian / rivals;
  choice.confirmed_percent = ConfirmedPercent(candidates[best]);
  if (choice.confidence >= kMinConfidence && choice.confirmed_percent >= kMinConfirmedPercent) {
    choice.winner = best;
  }
  return choice;
}

}  // namespace lumar
