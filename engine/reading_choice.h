#pragma once
// The one choice among the readings of a text: the text as it is, each chain of code page
// conversions that passed the detection limit, each way back from a Unicode mix-up. Every
// reading is scored by the letter model on the same sample words; the most likely reading
// wins, a reading of fewer steps wins unless a longer one is clearly more likely, and no
// reading wins unless it is confirmed as Russian.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumar {

// The price of one conversion step: a longer chain must explain the sample this much
// better to win over a shorter one.
inline constexpr double kStepBits = 3.0;
// A reading that drops characters (a sloppy form of the UTF-8 era) has fewer letters to
// pay for; each trigram it lacks against the longest reading costs this much, a little
// more than an ordinary letter.
inline constexpr double kMissingTrigramBits = -4.5;

struct ReadingCandidate {
  std::size_t steps = 0;            // 0: the text as it is; more steps lose near-ties
  std::vector<std::string> sample;  // the same sample positions read this way, Windows-1251
  // The first this many sample words also chose the candidate (the chain search saw
  // them); the confirmed percentage is taken over the others while enough others remain.
  std::size_t used_in_choosing = 0;
  // A reading of a Unicode text: its Latin letters were written as such, and each step
  // (a way back from a UTF-8-era misreading) shows in the characters themselves.
  bool unicode = false;
  // Per sample word when not empty: a letter of the word is a guess (a byte the misreading
  // lost, put back as the model likes best), so the word test refusing it refutes nothing.
  std::vector<bool> guessed = {};
};

struct ReadingScore {
  double bits = 0;  // model log2 chance of the sample words, case penalties included
  int trigrams = 0;
  double bits_per_trigram = 0;
  double choice_bits = 0;      // bits less the price of the steps
  int flawed_words = 0;        // mixed case, capitals throughout, foreign letters or signs inside
  int broken_words = 0;        // Russian letters beside foreign letters or signs inside the word
  int mixed_words = 0;         // a capital after a small letter, or small after capitals
  int capital_words = 0;       // two letters or more, all capitals
  int letter_words = 0;        // words with a Russian letter
  double known_word_bits = 0;  // of choice_bits, for being Russian word forms (short texts)
};

struct ReadingChoice {
  std::optional<std::size_t> winner;  // index of the confirmed best candidate, if any
  std::size_t best = 0;               // the best candidate, confirmed or not
  double confidence = 0;              // 0..1
  double confirmed_percent = 0;       // accepted words among sample words not used in choosing
  double rival_share = 0;             // 0..1: how far the best stands above the other readings
  std::vector<ReadingScore> scores;   // per candidate, in the candidates' order
};

ReadingChoice ChooseReading(std::span<const ReadingCandidate> candidates);

// What the letter model tells of each word weighed (its bits, trigrams and case), told once
// for all the weighing of one text: its readings share most of their words, the first look
// at them weighs some before, and the repair of its lines weighs them again. A score taken
// with a memo is the score taken without it.
class WordFactsMemo {
 public:
  // Room for this many distinct words before it grows.
  explicit WordFactsMemo(std::size_t words);
  ~WordFactsMemo();
  WordFactsMemo(const WordFactsMemo&) = delete;
  WordFactsMemo& operator=(const WordFactsMemo&) = delete;

  class Table;
  Table& table() { return *table_; }

 private:
  std::unique_ptr<Table> table_;
};

// Each candidate's score as ScoreReading gives it, the words the candidates share weighed
// once (through `memo` when given): what ChooseReading starts from.
std::vector<ReadingScore> ScoreReadings(std::span<const ReadingCandidate> candidates,
                                        WordFactsMemo* memo = nullptr);

// The choice on the scores ScoreReadings gave the candidates. Those marked in `left_out`
// neither win nor stand as rivals, as if they were not there, and keep their scores as given:
// the choice is made again without some readings, none of them scored again.
ReadingChoice ChooseReading(std::span<const ReadingCandidate> candidates,
                            std::vector<ReadingScore> scores,
                            const std::vector<bool>& left_out = {});

// The score of one reading alone (what ChooseReading computes for each candidate).
ReadingScore ScoreReading(const ReadingCandidate& candidate, WordFactsMemo* memo = nullptr);

// The same score, or nullopt as soon as the reading is certain to end with fewer choice
// bits than `floor_choice_bits` (a word never adds bits): readings far behind the best are
// told so after a few words. A reading that gets a score gets ScoreReading's exactly.
std::optional<ReadingScore> ScoreReadingAbove(const ReadingCandidate& candidate,
                                              double floor_choice_bits,
                                              WordFactsMemo* memo = nullptr);

// The choice bits ScoreReading gives a reading of `steps` steps that scored `score.bits`:
// what ChooseReading's scores held before it charged each reading for the trigrams it lacks
// against the others.
double ChoiceBitsAlone(const ReadingScore& score, std::size_t steps);

// What a word's letter case costs in a reading's bits (0 for prose case): a reading's bits
// are each word's letter model bits plus this.
double WordCaseBits(std::string_view word);

// What being Russian word forms is worth to a reading of one or two words (0 for a longer
// one), before ChooseReading's checks for a word of another language.
double KnownWordBits(const ReadingCandidate& candidate);

// Accepted words (the word test) among the sample words that count for confirmation.
double ConfirmedPercent(const ReadingCandidate& candidate);

// The lowest bits per trigram a Russian text of this many trigrams is confirmed at.
double RussianScoreFloor(int trigrams);

}  // namespace lumar
