#include "engine/thorough_detection.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "decoders/utf8.h"
#include "engine/candidate_walk.h"
#include "engine/chain_tables.h"
#include "engine/claim_checks.h"
#include "engine/detection_report.h"
#include "engine/detection_sample.h"
#include "engine/full_table_chains.h"
#include "engine/known_word_forms.h"
#include "engine/reading_choice.h"
#include "engine/russian_model.h"
#include "engine/russian_word.h"
#include "engine/typographic_reading.h"
#include "text/code_pages.h"
#include "text/letter_classes.h"
#include "text/text_lines.h"

namespace lumar {
namespace {

// Weighing walks again one level deeper while its best reading is flawed, down to this
// depth: four levels take about 2 ms, five about 20 ms.
constexpr int kDeepestRetry = 5;
// A short text (kShortTextWords): almost any string of letters is some chain's reading of
// it, and the right one may lie three or four steps away; a reading is claimed only when it
// leads every chain of up to this many steps.
constexpr int kShortSampleDepth = 4;
// The damage of signs alone that a chain of up to this many steps puts right is looked for.
constexpr int kSignRepairSteps = 3;
// A chain's reading of fewer Russian letters than this proves nothing: some chain makes
// nearly any two bytes a Russian word ("ЪР" read as "ка").
constexpr std::size_t kFewestLetters = 3;
// One conversion is a dozen tables, not the thousands of chains: its reading of two letters
// that leads every chain by the short text's margin is the word ("ґЅ" read as "до"), unless
// the text as it stands may be a word of another language (Macedonian "ЪР" is no "ка").
constexpr std::size_t kFewestLettersOfOneStep = 2;
// A text of more words than this is told from another Cyrillic language by the model; a
// reading of it that retouches a clean one is a near miss of the Russian text (a capital
// or a rare letter put right), not another language made Russian.
constexpr std::size_t kRetouchWords = 16;
// Every candidate is first read on this many confirmation words; only those within the
// margin of the best go on to the whole sample.
constexpr std::size_t kFirstLookWords = 20;
constexpr double kFirstLookMarginBits = 150.0;
// A text of at least this many words is Russian only when at least one word in this many
// could be Russian.
constexpr std::size_t kCoverageMinimumWords = 12;
constexpr std::size_t kCoverageShare = 6;
// A text whose beginning (kTextLookBytes) holds a control character, and more than one byte
// in a hundred, is binary.
constexpr std::size_t kMinControls = 1;
constexpr std::size_t kControlShare = 100;

// Sample words the chain search saw come first: they chose the candidates, so the
// confirmed percentage is taken over the others.
std::vector<std::string> OrderedConfirmationWords(const EngineState& state,
                                                  std::size_t& used_in_choosing,
                                                  SampleCoverage& coverage) {
  std::vector<std::string> words =
      DrawConfirmationSample(state.working_text, kConfirmationSampleSize, &coverage);
  // Looked up in the sample sorted once, not searched through for each word.
  std::vector<std::string_view> sample(state.detection.sample.begin(),
                                       state.detection.sample.end());
  std::sort(sample.begin(), sample.end());
  std::vector<bool> seen(words.size());
  for (std::size_t w = 0; w < words.size(); ++w)
    seen[w] = std::binary_search(sample.begin(), sample.end(), std::string_view(words[w]));
  std::vector<std::string> ordered;
  ordered.reserve(words.size());
  for (std::size_t w = 0; w < words.size(); ++w) {
    if (seen[w]) ordered.push_back(std::move(words[w]));
  }
  used_in_choosing = ordered.size();
  for (std::size_t w = 0; w < words.size(); ++w) {
    if (!seen[w]) ordered.push_back(std::move(words[w]));
  }
  return ordered;
}

// The confirmation words read through one chain, and through UTF-8 after it when asked
// (a word that is no UTF-8 stays as the chain left it, as a line does on the pane).
ReadingCandidate TableReading(const std::vector<std::string>& words, std::size_t used,
                              const ByteTable& table, std::size_t steps, bool utf8) {
  ReadingCandidate reading;
  reading.steps = steps;
  reading.used_in_choosing = used;
  reading.sample.reserve(words.size());
  std::string decoded;
  for (const std::string& word : words) {
    std::string& converted = reading.sample.emplace_back(word.size(), '\0');
    for (std::size_t k = 0; k < word.size(); ++k)
      converted[k] = static_cast<char>(table[static_cast<Byte>(word[k])]);
    if (utf8 && Utf8Decode(converted, decoded)) converted.swap(decoded);
  }
  return reading;
}

ReadingCandidate ChainReading(const std::vector<std::string>& words, std::size_t used,
                              const Chain& chain, bool utf8) {
  return TableReading(words, used, ChainTable(chain), ChainSteps(chain) + (utf8 ? 1 : 0), utf8);
}

void TakeAsBest(EngineState& state, const ThoroughCandidate& winner, bool utf8) {
  DetectionState& detection = state.detection;
  detection.best_chain = winner.chain;
  detection.current_chain = winner.chain;
  detection.best_count = static_cast<std::uint16_t>(winner.sample_count);
  detection.best_percentage = DetectionPercentage(winner.sample_count, detection.sample.size());
  state.utf8_source = utf8;
}

// The count of the sample words a chain makes Russian (the plain reading, no UTF-8).
int SampleCount(const std::vector<std::string>& sample, const Chain& chain) {
  const ByteTable table = ChainTable(chain);
  int count = 0;
  std::string word;
  for (const std::string& source : sample) {
    word = source;
    for (char& c : word) c = static_cast<char>(table[static_cast<Byte>(c)]);
    if (IsRussianWord(word)) ++count;
  }
  return count;
}

// A short reading's count is only reported, for the winner and its runners-up: it is
// counted once one of them is chosen.
constexpr int kCountNotYet = -1;

void CountIfNotYet(const std::vector<std::string>& sample, ThoroughCandidate& candidate) {
  if (candidate.sample_count == kCountNotYet)
    candidate.sample_count = SampleCount(sample, candidate.chain);
}

// The text as it is and its twelve single conversions compete even below the limit: the
// word test rejects some real words ("Фу", names), and a wrong reading that it happens to
// accept must not win for that alone.
void AddShortReadings(std::vector<ThoroughCandidate>& chains) {
  for (std::uint8_t pair = 0; pair < kPairCount; ++pair) {
    Chain chain{};
    chain[0] = pair;
    const bool present = std::any_of(chains.begin(), chains.end(),
                                     [&](const ThoroughCandidate& c) { return c.chain == chain; });
    if (present) continue;
    chains.push_back({chain, kCountNotYet, 0});
  }
}

// A capital of another Cyrillic alphabet after a small letter ("маниЇесЄа"): no word of
// any language is written so, it is a misread letter.
bool IsMisreadCapital(const std::string& word, std::size_t i) {
  return i > 0 && IsOtherCyrillicCapital(static_cast<Byte>(word[i])) &&
         IsLowerLetter(RepairLookAlike(static_cast<Byte>(word[i - 1])));
}

// True when the text as it is reads mostly as Russian letters and the reading turns none
// of them into another: no conversion between code pages leaves the letters alone, so such
// a chain only turns the odd sign or foreign letter into a Russian one (a Ukrainian "і"
// into "ы", a "€" into "У"). A reading that puts right a misread capital does more: one
// conversion between DOS and ISO 8859-5 leaves half the Russian letters as they were.
bool ChangesNoLetter(const std::vector<std::string>& as_is, const ReadingCandidate& reading) {
  std::size_t characters = 0;
  std::size_t letters = 0;
  for (std::size_t w = 0; w < as_is.size(); ++w) {
    const std::string& before = as_is[w];
    const std::string& after = reading.sample[w];
    if (before.size() != after.size()) return false;
    for (std::size_t i = 0; i < before.size(); ++i) {
      const bool letter = IsRussianLetter(RepairLookAlike(static_cast<Byte>(before[i])));
      ++characters;
      if (letter) ++letters;
      if (before[i] == after[i]) continue;
      const bool letter_after = IsRussianLetter(RepairLookAlike(static_cast<Byte>(after[i])));
      if (letter_after && (letter || IsMisreadCapital(before, i))) return false;
    }
  }
  return 2 * letters > characters;
}

// A word or two whose only misread letters stood for letters of another alphabet
// ("Ўежима", "Єого"): the reading that makes each a Russian word form ("режима", "того")
// competes, although it turns no Russian letter into another.
bool PutsRightShortText(const std::vector<std::string>& as_is, const ReadingCandidate& reading) {
  return as_is.size() <= kShortTextWords && MakesWordFormsOfNoWords(as_is, reading.sample);
}

// Readings far behind the best on the first words are not read on the rest: a wrong code
// page falls behind by hundreds of bits within twenty words.
std::vector<ThoroughCandidate> Finalists(const std::vector<std::string>& words,
                                         std::vector<ThoroughCandidate> chains, bool utf8) {
  if (words.size() <= kFirstLookWords || chains.size() <= 1) return chains;
  const std::vector<std::string> first(
      words.begin(), words.begin() + static_cast<std::ptrdiff_t>(kFirstLookWords));
  std::vector<double> bits(chains.size(), -std::numeric_limits<double>::infinity());
  double best = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < chains.size(); ++i) {
    const ReadingCandidate reading = ChainReading(first, 0, chains[i].chain, utf8);
    if (!utf8 && chains[i].chain != Chain{} && ChangesNoLetter(first, reading)) continue;
    // One certain to end past the margin behind the best so far is left there: it would
    // not be kept below.
    const std::optional<ReadingScore> score =
        ScoreReadingAbove(reading, best - kFirstLookMarginBits);
    if (!score) continue;
    bits[i] = score->choice_bits;
    best = std::max(best, bits[i]);
  }
  std::vector<ThoroughCandidate> kept;
  for (std::size_t i = 0; i < chains.size(); ++i) {
    if (bits[i] >= best - kFirstLookMarginBits) kept.push_back(chains[i]);
  }
  return kept;
}

// Control characters other than tab and the line ends stand in binary files and random
// bytes (one byte in nine), never in text beyond a stray one in a long file (a DOS
// end-of-file mark). DEL is left out: the mail decoders mark their deferred words with it.
bool LooksBinary(const TextByteCounts& text) {
  std::size_t controls = 0;
  for (Byte b = 0; b < 0x20; ++b) {
    if (b != '\t' && b != '\n' && b != '\r') controls += text.of[b];
  }
  return controls >= kMinControls && controls * kControlShare > text.bytes;
}

// A text of many words of which only a few could be Russian at all is no Russian text,
// however Russian those few look.
bool ThinlyCovered(const SampleCoverage& coverage) {
  return coverage.words >= kCoverageMinimumWords &&
         coverage.sample_words * kCoverageShare < coverage.words;
}

// The chains that reach the limit: every one up to a step deeper than the search's best,
// or that best alone when the walk was called off, the best came through UTF-8, or the
// search never ended by passing the limit.
std::vector<ThoroughCandidate> ChainCandidates(EngineState& state, WindowElements& window,
                                               bool walk, int max_depth) {
  DetectionState& detection = state.detection;
  const int min_count = CountAtLimit(state.cfg.DetectionLimit, detection.sample.size());
  std::vector<ThoroughCandidate> chains;
  if (!walk && detection.best_count < min_count) {
    // Lone signs ("—", "№", "«в»") are sample words no chain makes Russian, so a short
    // text of right Russian may stay below the limit under its own reading: once the whole
    // search found nothing better, the short readings are still weighed, and claimed only
    // when the model confirms one. Stop, or a limit no count reaches, leaves the text.
    const bool reachable = min_count <= static_cast<int>(detection.sample.size());
    if (reachable && !state.stop.load() && !state.utf8_source) AddShortReadings(chains);
    return chains;
  }
  if (walk && !state.utf8_source) {
    const std::function<bool()> keep_going = [&] {
      window.ProcessPendingEvents();
      return !state.stop.load();
    };
    chains = CollectCandidates(detection.sample, max_depth, state.cfg.DetectionLimit, keep_going);
  }
  if (chains.empty()) chains.push_back({detection.best_chain, detection.best_count, 0});
  if (!state.utf8_source) AddShortReadings(chains);
  return chains;
}

// A text that a converter with full tables damaged: a finalist read through full tables
// gives other letters than through these and reads better than the winner ("В лесу" for
// "¦ лесу", "Москва" for "Босква"). No chain of these tables gives that reading back, and
// the winner's odd letters are the tables' fillers, so nothing is claimed.
bool ReadsBetterThroughFullTables(const std::vector<std::string>& words, std::size_t used,
                                  const std::vector<ThoroughCandidate>& chains,
                                  const std::vector<ReadingCandidate>& readings,
                                  ReadingLetters& letters, const ReadingChoice& choice,
                                  std::size_t winner) {
  const std::array<bool, 256> present = BytesHeld(words, std::numeric_limits<std::size_t>::max());
  // Tables that differ only where neither gives a letter read the same letters.
  const auto letters_differ = [&](const ByteTable& a, const ByteTable& b) {
    for (std::size_t i = 0x80; i < a.size(); ++i) {
      if (present[i] && a[i] != b[i] &&
          (IsRussianLetter(RepairLookAlike(a[i])) || IsRussianLetter(RepairLookAlike(b[i]))))
        return true;
    }
    return false;
  };
  // The twins are scored alone, so the winner is compared by its score alone too; a word or
  // two being word forms counts for the twin as it counted for the winner. Where the text
  // may be a word of another language, word forms counted for no reading ("что" gained
  // nothing): nor do they for the twin ("Нет").
  const double winner_bits = ChoiceBitsAlone(choice.scores[winner], readings[winner].steps) +
                             choice.scores[winner].known_word_bits;
  const bool forms_count =
      choice.scores[winner].known_word_bits > 0 || KnownWordBits(readings[winner]) == 0;
  for (std::size_t i = 0; i < chains.size(); ++i) {
    const ByteTable full = FullChainTable(chains[i].chain);
    if (!letters_differ(full, ChainTable(chains[i].chain))) continue;
    const ReadingCandidate twin = TableReading(words, used, full, readings[i].steps, false);
    const std::string twin_letters = LettersOnly(twin);
    if (twin_letters == letters.Of(i) || twin_letters == letters.Of(winner)) continue;
    // A twin certain to end below the winner is left after a few words.
    const double twin_known = forms_count ? KnownWordBits(twin) : 0;
    const std::optional<ReadingScore> twin_score =
        ScoreReadingAbove(twin, winner_bits - twin_known);
    if (twin_score && twin_score->choice_bits + twin_known > winner_bits) return true;
  }
  return false;
}

// Whether the text as it stands may be a word of another Cyrillic language, capitals included.
bool StandsAsAnotherLanguage(const std::vector<ReadingCandidate>& readings) {
  return std::any_of(readings.begin(), readings.end(), [](const ReadingCandidate& reading) {
    return reading.steps == 0 &&
           std::any_of(reading.sample.begin(), reading.sample.end(), [](const std::string& word) {
             return MayBeWordOfAnotherLanguage(WithoutNeutralEnds(word));
           });
  });
}

std::size_t FewestLetters(const ReadingCandidate& reading,
                          const std::vector<ReadingCandidate>& readings) {
  return reading.steps == 1 && !StandsAsAnotherLanguage(readings) ? kFewestLettersOfOneStep
                                                                  : kFewestLetters;
}

std::size_t RussianLetters(const ReadingCandidate& reading) {
  std::size_t letters = 0;
  for (const std::string& word : reading.sample) {
    for (const char c : word) {
      if (IsRussianLetter(RepairLookAlike(static_cast<Byte>(c)))) ++letters;
    }
  }
  return letters;
}

// The text as it stands won, and it holds signs Russian text does not use ("§" where a
// dash stands, "Ґ" for "№"): the chains that change its signs alone are weighed beside it,
// which the walk never reaches once the text as it stands passes the limit. Where one of
// them reads best, the choice is made among them all; where none does, they are let go.
void WeighSignRepairs(const TextByteCounts& bytes, const std::vector<std::string>& words,
                      std::size_t used, std::vector<ThoroughCandidate>& chains,
                      std::vector<ReadingCandidate>& readings, ReadingChoice& choice) {
  const std::size_t weighed = chains.size();
  for (const Chain& repair : SignRepairs(bytes, kSignRepairSteps)) {
    if (std::any_of(chains.begin(), chains.begin() + static_cast<std::ptrdiff_t>(weighed),
                    [&](const ThoroughCandidate& c) { return c.chain == repair; }))
      continue;
    chains.push_back({repair, kCountNotYet, 0});
    readings.push_back(ChainReading(words, used, repair, false));
  }
  if (chains.size() == weighed) return;
  ReadingChoice with_repairs = ChooseReading(readings);
  if (with_repairs.best >= weighed) {
    choice = std::move(with_repairs);
    return;
  }
  chains.resize(weighed);
  readings.resize(weighed);
}

// The checks beyond the model's verdict: the bytes outside the sample, the letter case,
// and a clean Cyrillic reading merely retouched.
bool ClaimHolds(const TextLines& text, const TextByteCounts& bytes,
                const std::vector<std::string>& words, const std::vector<ThoroughCandidate>& chains,
                const std::vector<ReadingCandidate>& readings, const ReadingChoice& choice,
                std::size_t taken, bool utf8) {
  const bool short_text = words.size() <= kShortTextWords;
  const ReadingCandidate& reading = readings[taken];
  const ReadingScore& score = choice.scores[taken];
  if (reading.steps > 0 && RussianLetters(reading) < FewestLetters(reading, readings)) return false;
  if (WrongCaseReading(reading, score)) return false;
  if (InNearLanguage(reading)) return false;
  // Over a few words the letter model says little: a line of another Cyrillic language reads
  // as Russian to it ("грешка динамичког свезивача", Serbian in small letters), and the word
  // list speaks, for the text as it stands too.
  if (words.size() > kShortTextWords && words.size() <= kFewWordsForList &&
      !MostlyKnownWords(reading.sample))
    return false;
  // The checks on the text's bytes read them through the chain alone.
  if (utf8) return true;
  if (reading.steps == 0 && short_text && LeavesQuotesUnpaired(bytes)) return false;
  const ByteTable table = ChainTable(chains[taken].chain);
  if (BreaksUnsampledWords(text, words, table)) return false;
  if (MisreadsLetterOfNoWord(bytes, words, table)) return false;
  if (reading.steps > 0 &&
      (ForeignSignReading(bytes, table) || OpensQuotesItNeverCloses(bytes, table) ||
       ClosesQuotesItNeverOpens(bytes, table)))
    return false;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    if (i == taken) continue;
    if (words.size() <= kRetouchWords &&
        RetouchesCleanReading(reading, score, readings[i], choice.scores[i], short_text))
      return false;
  }
  return true;
}

// The decisive case: the searched chain is the text as it is or one conversion, in prose
// case throughout, and every other finalist either reads the same letters in another case (a
// longer chain, never the better cased) or falls so far behind that its share of the
// confidence is below a double's precision. The verdict is then the one the weighing of all
// finalists gives, without weighing the others in full.
constexpr double kDecisiveRivalBits = 64.0;
// Bits summed in another order than the full score's stay this close to it.
constexpr double kRoundingBits = 1.0;

// The high bytes (the low half never changes) the words hold that two tables read otherwise
// than as the same letter but for case, or the same sign.
std::array<bool, 256> ReadOtherwise(const ByteTable& a, const ByteTable& b,
                                    const std::array<bool, 256>& present) {
  std::array<bool, 256> otherwise{};
  for (std::size_t i = 0x80; i < a.size(); ++i) {
    if (!present[i] || a[i] == b[i]) continue;
    const bool case_only =
        IsRussianLetter(a[i]) && IsRussianLetter(b[i]) && RusUpCase(a[i]) == RusUpCase(b[i]);
    otherwise[i] = !case_only;
  }
  return otherwise;
}

bool Any(const std::array<bool, 256>& bytes) {
  return std::find(bytes.begin(), bytes.end(), true) != bytes.end();
}

// How far another reading's choice bits and trigrams end from the winner's on the same
// words. The model does not see case, and the winner is in prose case: on a word the two
// tables read alike but for case, the other reading differs by the price of its case alone;
// the other words are scored.
struct Lead {
  double bits = 0;
  int trigrams = 0;
};

Lead LeadOverWinner(const std::vector<std::string>& words, const ReadingCandidate& winner,
                    const ReadingCandidate& other, const std::array<bool, 256>& otherwise) {
  Lead lead;
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::string& mine = other.sample[w];
    lead.bits += WordCaseBits(mine);
    const bool alike = std::none_of(words[w].begin(), words[w].end(),
                                    [&](char c) { return otherwise[static_cast<Byte>(c)]; });
    if (alike) continue;
    const WordModelScore theirs = ScoreWordLetters(winner.sample[w]);
    const WordModelScore ours = ScoreWordLetters(mine);
    lead.bits += ours.bits - theirs.bits;
    lead.trigrams += ours.trigrams - theirs.trigrams;
  }
  lead.bits -= kStepBits * (static_cast<double>(other.steps) - static_cast<double>(winner.steps));
  return lead;
}

// The full-table check for one chain, as ReadsBetterThroughFullTables makes it: the chain's
// reading through full tables reads other letters than it and the winner, and scores better
// than the winner.
bool ChainReadsBetterThroughFullTables(const std::vector<std::string>& words, std::size_t used,
                                       const Chain& chain, const ByteTable& table,
                                       const ReadingCandidate& reading,
                                       const ReadingCandidate& winner,
                                       const ByteTable& winner_table, double winner_bits,
                                       const std::array<bool, 256>& present) {
  const ByteTable full = FullChainTable(chain);
  bool differ = false;
  for (std::size_t i = 0x80; i < full.size() && !differ; ++i) {
    differ =
        present[i] && full[i] != table[i] &&
        (IsRussianLetter(RepairLookAlike(full[i])) || IsRussianLetter(RepairLookAlike(table[i])));
  }
  if (!differ) return false;
  const ReadingCandidate twin = TableReading(words, used, full, reading.steps, false);
  // Far behind the winner, it reads no better whatever its letters.
  const Lead lead = LeadOverWinner(words, winner, twin, ReadOtherwise(full, winner_table, present));
  if (lead.bits < -kRoundingBits) return false;
  const std::string twin_letters = LettersOnly(twin);
  if (twin_letters == LettersOnly(reading) || twin_letters == LettersOnly(winner)) return false;
  return ScoreReading(twin).choice_bits > winner_bits;
}

// The winner's choice that the weighing of every finalist would give, when the searched
// chain's reading is decisive; nullopt sends the text to the full weighing.
std::optional<ReadingChoice> DecisiveChoice(const EngineState& state, const TextByteCounts& bytes,
                                            const std::vector<std::string>& words, std::size_t used,
                                            const std::vector<ThoroughCandidate>& finalists,
                                            const ReadingCandidate& reading) {
  const Chain& best = state.detection.best_chain;
  if (best != Chain{} && ChangesNoLetter(words, reading)) return std::nullopt;
  ReadingChoice choice = ChooseReading(std::span(&reading, 1));
  if (!choice.winner || choice.scores[0].flawed_words > 0) return std::nullopt;
  if (!ReadsTypographicSigns(bytes, best)) return std::nullopt;
  const double bits = choice.scores[0].choice_bits;
  const std::array<bool, 256> present = BytesHeld(words, SIZE_MAX);
  const ByteTable table = ChainTable(best);
  for (const ThoroughCandidate& finalist : finalists) {
    const bool winner = finalist.chain == best;
    const ByteTable finalist_table = winner ? table : ChainTable(finalist.chain);
    const ReadingCandidate other =
        winner ? ReadingCandidate{}
               : TableReading(words, used, finalist_table, ChainSteps(finalist.chain), false);
    if (!winner && finalist.chain != Chain{} && ChangesNoLetter(words, other)) continue;
    if (ChainReadsBetterThroughFullTables(words, used, finalist.chain, finalist_table,
                                          winner ? reading : other, reading, table, bits, present))
      return std::nullopt;
    if (winner) continue;
    const std::array<bool, 256> otherwise = ReadOtherwise(finalist_table, table, present);
    if (!Any(otherwise)) {
      // The same letters: the winner's group, which a chain no longer than it might lead.
      if (ChainSteps(finalist.chain) <= ChainSteps(best)) return std::nullopt;
      continue;
    }
    // The choice compares readings after each pays for the trigrams it lacks against the
    // longest one: two readings differ by their bits and the price of their trigrams.
    const Lead lead = LeadOverWinner(words, reading, other, otherwise);
    if (lead.bits - kMissingTrigramBits * lead.trigrams > -kDecisiveRivalBits - kRoundingBits)
      return std::nullopt;
  }
  return choice;
}

// The decisive case claimed, when its claim holds; false sends the text to the full weighing,
// which then finds the same reading and refuses it for the same reason.
bool SettleDecisively(EngineState& state, const TextByteCounts& bytes,
                      const std::vector<std::string>& words, std::size_t used,
                      const SampleCoverage& coverage,
                      const std::vector<ThoroughCandidate>& finalists) {
  DetectionState& detection = state.detection;
  if (ChainSteps(detection.best_chain) > 1 || words.size() <= kRetouchWords) return false;
  const auto searched =
      std::find_if(finalists.begin(), finalists.end(),
                   [&](const ThoroughCandidate& c) { return c.chain == detection.best_chain; });
  if (searched == finalists.end()) return false;
  const std::vector<ThoroughCandidate> chains = {*searched};
  const std::vector<ReadingCandidate> readings = {
      ChainReading(words, used, detection.best_chain, false)};
  const std::optional<ReadingChoice> choice =
      DecisiveChoice(state, bytes, words, used, finalists, readings[0]);
  if (!choice ||
      !ClaimHolds(state.working_text, bytes, words, chains, readings, *choice, 0, false) ||
      ThinlyCovered(coverage) || LooksBinary(bytes))
    return false;
  detection.confidence = choice->confidence;
  detection.confirmed_percent = choice->confirmed_percent;
  detection.model_score = choice->scores[0].bits_per_trigram;
  detection.rival_share = choice->rival_share;
  detection.confirmed = true;
  ThoroughCandidate winner = chains[0];
  CountIfNotYet(detection.sample, winner);
  winner.model_score = choice->scores[0].bits_per_trigram;
  TakeAsBest(state, winner, false);
  return true;
}

}  // namespace

int CountAboveLimit(int limit, std::size_t sample_size) {
  const int size = static_cast<int>(sample_size);
  for (int count = 0; count <= size; ++count) {
    if (DetectionPercentage(count, sample_size) > limit) return count;
  }
  return size + 1;
}

int CountAtLimit(int limit, std::size_t sample_size) {
  const int size = static_cast<int>(sample_size);
  for (int count = 0; count <= size; ++count) {
    if (DetectionPercentage(count, sample_size) >= limit) return count;
  }
  return size + 1;
}

namespace {

bool WeighReadingsAsSearched(EngineState& state, WindowElements& window, bool walk) {
  DetectionState& detection = state.detection;
  detection.ResetVerdict();
  if (!state.cfg.ThoroughDetection || detection.sample.empty()) return false;
  detection.weighed = true;
  const bool utf8 = state.utf8_source;
  std::size_t used = 0;
  SampleCoverage coverage;
  const std::vector<std::string> words = OrderedConfirmationWords(state, used, coverage);
  // The checks on the text's bytes, asked of several chains, read these counts.
  const TextByteCounts bytes = CountTextBytes(state.working_text);
  // One step deeper than the search's best; deeper again while the best reading still has
  // words no Russian text holds (capitals, a sign for a letter), as long as that is cheap.
  int max_depth = std::min(ChainDepth(detection.best_chain) + 1, kChainSteps);
  if (words.size() <= kShortTextWords) max_depth = std::max(max_depth, kShortSampleDepth);
  std::vector<ThoroughCandidate> chains;
  std::vector<ReadingCandidate> readings;
  ReadingChoice choice;
  for (;;) {
    chains = Finalists(words, ChainCandidates(state, window, walk, max_depth), utf8);
    if (chains.empty()) return false;
    if (walk && !utf8 && !detection.weigh_every_finalist &&
        SettleDecisively(state, bytes, words, used, coverage, chains))
      return true;
    readings.clear();
    readings.reserve(chains.size());
    std::vector<ThoroughCandidate> kept;
    for (const ThoroughCandidate& c : chains) {
      ReadingCandidate reading = ChainReading(words, used, c.chain, utf8);
      if (!utf8 && c.chain != Chain{} && ChangesNoLetter(words, reading) &&
          !PutsRightShortText(words, reading))
        continue;
      readings.push_back(std::move(reading));
      kept.push_back(c);
    }
    chains = std::move(kept);
    if (chains.empty()) return false;
    choice = ChooseReading(readings);
    // A chain of several steps is rare and one that differs from it in a capital letter or
    // two is often a step shorter: such winners are checked against deeper chains too.
    const bool flawed = choice.scores[choice.best].flawed_words > 0;
    const bool deep = ChainSteps(chains[choice.best].chain) >= 2;
    if (!walk || utf8 || !(flawed || deep) || max_depth >= kDeepestRetry || state.stop.load())
      break;
    ++max_depth;
  }

  if (!utf8 && choice.winner && chains[*choice.winner].chain == Chain{} &&
      !ReadsTypographicSigns(bytes, Chain{}))
    WeighSignRepairs(bytes, words, used, chains, readings, choice);

  std::vector<std::size_t> order(chains.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return choice.scores[a].choice_bits > choice.scores[b].choice_bits;
  });
  for (const std::size_t i : order) {
    if (i == choice.best || detection.thorough_runners_up.size() == kThoroughRunnersUp) continue;
    ThoroughCandidate runner = chains[i];
    CountIfNotYet(detection.sample, runner);
    runner.model_score = choice.scores[i].bits_per_trigram;
    detection.thorough_runners_up.push_back(runner);
  }
  detection.confidence = choice.confidence;
  detection.confirmed_percent = choice.confirmed_percent;
  detection.model_score = choice.scores[choice.best].bits_per_trigram;
  detection.rival_share = choice.rival_share;
  std::optional<std::size_t> taken = choice.winner;
  ReadingLetters letters(readings);
  if (taken && !utf8) taken = TypographicReading(bytes, chains, letters, choice, *taken);
  if (taken && !utf8 &&
      ReadsBetterThroughFullTables(words, used, chains, readings, letters, choice, *taken))
    taken.reset();
  if (taken &&
      !ClaimHolds(state.working_text, bytes, words, chains, readings, choice, *taken, utf8))
    taken.reset();
  if (!taken || ThinlyCovered(coverage) || LooksBinary(bytes)) {
    detection.thorough_runners_up.clear();
    return false;
  }
  detection.confirmed = true;
  ThoroughCandidate winner = chains[*taken];
  CountIfNotYet(detection.sample, winner);
  winner.model_score = choice.scores[*taken].bits_per_trigram;
  TakeAsBest(state, winner, utf8);
  return true;
}

}  // namespace

bool TakeChainPastSigns(EngineState& state, WindowElements& window) {
  DetectionState& detection = state.detection;
  const int min_count = CountAtLimit(state.cfg.DetectionLimit, detection.sample.size());
  if (min_count > static_cast<int>(detection.sample.size()) || state.stop.load()) return false;
  const std::function<bool()> keep_going = [&] {
    window.ProcessPendingEvents();
    return !state.stop.load();
  };
  const std::vector<ThoroughCandidate> chains = CollectCandidates(
      detection.sample, kDepthBeforeSignsWalk, state.cfg.DetectionLimit, keep_going);
  if (chains.empty()) return false;
  TakeAsBest(state, chains.front(), false);
  return true;
}

bool WeighReadings(EngineState& state, WindowElements& window, bool walk) {
  if (state.utf8_source && state.cfg.ThoroughDetection) {
    // The search's best came through UTF-8, so the text as it is and its single conversions
    // were not weighed beside it: a right text whose lone signs ("—", "№") the word test
    // refuses falls behind a chain that makes more of its words Russian through UTF-8. One
    // of them confirmed is the reading; the UTF-8 one only when none is.
    state.utf8_source = false;
    if (WeighReadingsAsSearched(state, window, false)) return true;
    state.utf8_source = true;
  }
  return WeighReadingsAsSearched(state, window, walk);
}

}  // namespace lumar
