#include "engine/reading_choice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <unordered_map>

#include "engine/known_word_forms.h"
#include "engine/russian_model.h"
#include "engine/russian_word.h"
#include "text/code_pages.h"
#include "text/letter_classes.h"

namespace lumar {
namespace {

// Prose is written in lower case, with capitals at the start of a word, or in capitals
// throughout; a wrong reading often mixes the two inside a word.
constexpr double kMixedCaseBits = -12.0;
constexpr double kCapitalsBits = -2.5;
// How sharply the confidence falls as another reading comes near the best one: a rival
// 1 bit behind halves it (the model's own odds).
constexpr double kRivalTemperatureBits = 1.0;
// Russian text scores about -2.9 bits per trigram under the model over a page of message
// catalogues and -3.4 over a page of Tolstoy; a short text strays further, by about
// kSpread / sqrt(trigrams). Chance letters score below -8; Ukrainian, Belarusian, Serbian,
// Macedonian and Kazakh below -3.9 over a sentence. Bulgarian comes close to Russian and is
// told apart over a paragraph or more only.
constexpr double kRussianBitsPerTrigram = -3.45;
constexpr double kRussianSpreadBits = 6.0;
constexpr double kTrigramSpreadBits = 2.5;  // one trigram's own spread
// A confirmed reading reaches all of these.
constexpr double kMinRivalShare = 0.8;
constexpr double kMinConfirmedPercent = 75.0;
constexpr double kMinConfirmedPercentOfMany = 85.0;
constexpr int kManyConfirmationWords = 20;
// A Russian text may hold the odd foreign name ("Київ"), but a reading is not confirmed
// while more than one word in this many mixes Russian letters with others.
constexpr std::size_t kWordsPerBrokenWord = 100;
// A reading of two steps or more is rare: it is confirmed only on at least this many
// trigrams per step (a few short words of random bytes find some chain of four steps
// that makes them Russian). Steps back from UTF-8 misread as an 8-bit set need no such
// proof: each one is taken only where the bytes are well-formed UTF-8 again, which chance
// bytes are not, so a line misread three times over shows it on a word or two.
constexpr int kTrigramsPerStep = 12;
// A line is too short for that proof at three or four steps, yet a chain of up to four
// steps whose reading of three words or more stands well above the floor and has no rival
// near is Russian: over the tuning lines every right such reading stood at least 23.8 bits
// above the floor on 13 trigrams or more with a rival share of 0.992 or more; every wrong
// one (random bytes, binary files, the other languages) either had fewer trigrams, stood
// at most 21.7 bits above, or had a rival within a share of 0.93. One or two words are
// left to the proof by trigrams: a long word with a guillemet read as a letter glued to it
// ("Узадействованного…") reads as well as a right one. Each word that is a Russian word
// form of kMinProvingWordLetters letters or more counts kKnownWordBits towards the height
// above the floor, as a known form counts in the choice of a short text: "GEQO: число
// итераций алгоритма." and "столбец " " имеет псевдотип" stand 20.9 bits above it on their
// letters alone.
constexpr std::size_t kMostClearSteps = 4;
constexpr int kMinClearTrigrams = 12;
constexpr double kMinClearBitsAboveFloor = 23.0;
constexpr double kMinClearRivalShare = 0.99;
// Two words are too few for either proof, yet two long words that are both Russian word
// forms are what no chain makes of chance bytes or of another language's words: such a
// reading of up to four steps needs no more trigrams ("отсутствует параметр",
// "максимальное выравнивание"). A glued guillemet read as a letter makes no word form.
constexpr std::size_t kMinProvingWordLetters = 6;
// Over a line or more, a rival this near the best reading whose words the word list knows
// fewer of than the best's counts kKnownWordBits behind for each such word.
constexpr double kListedRivalWindowBits = 12.0;
// Fewer words than this outside the ones that chose the reading: all words confirm.
constexpr std::size_t kMinConfirmationWords = 8;
// A short text (kShortTextWords) gives the model too little to tell a word from another
// word its bytes also spell ("снег" in ISO 8859-5 read as KOI8-R is "Вьих"): such a text is claimed
// only when its best reading is this far ahead of every reading of other letters. Over 1200 single
// words of the tuning lines in the four code pages the wrong winners led by 4.5 bits at most, and 3
// % of the right ones led by less than 6.
constexpr double kShortTextMarginBits = 6.0;
// A rival of more steps than the best reading comes nearer that margin by chance the more
// steps it takes: there are hundreds of chains of four steps for every single conversion,
// and some of them make a word of one or two ("Без" for "них", "файлы" for "файлу"). Each
// step a rival takes beyond the best reading's counts this much against it in the margin,
// unless the best reading is the text as it stands, or the text as it stands may be a word
// of another language, whose readings are all in doubt (a Macedonian "помош" made
// "помор"). Over the held-out words, 1 to 3 bits gave the same verdicts.
constexpr double kShortTextDeeperStepBits = 1.0;
// What being a known Russian word form is worth to a word of such a text, against a string
// of chance letters the model scores alike. Over the tuning words 6 and 8 bits gave the
// same verdicts and 4 fewer right ones; none claimed a wrong one. More makes a false hit
// of the word list (one string of chance letters in a hundred) count for more.
constexpr double kKnownWordBits = 6.0;
// And what being a form the training catalogues use at least three times adds: a word of a
// short text is most often a common one ("всех" rather than "всея", "базу" rather than
// "паке"). Over the tuning words 3 and 5 bits gave the same verdicts: 2 and 1.5 more right
// in a plain code page and after one conversion, none claimed a wrong word.
constexpr double kCommonWordBits = 3.0;
// An 8-bit repair of a word or two that another reading says may be of another Cyrillic
// language is claimed only when its words of up to this many letters are known forms: the model
// finds a chance string as Russian as the word of another language it came from ("Сырт"
// read as "Блав", Bulgarian "къси" as "куси", "ХИБН" as "ухам"). Over the held-out and the
// tuning words every such wrong winner had four letters; right winners of no listed form
// had nine letters or more ("разтеняет", "рендеринга"), which the model tells apart.
constexpr std::size_t kMostLettersOfDoubtfulWord = 8;

enum class WordCase { kLower, kCapitalised, kCapitals, kMixed };

// The case of a word's letters, told one letter (after RepairLookAlike) at a time.
class CaseTally {
 public:
  void Add(Byte letter) {
    const bool is_upper = IsUpperLetter(letter);
    if (letters_ == 0)
      first_upper_ = is_upper;
    else if (is_upper)
      upper_after_first_ = true;
    if (!is_upper) lower_seen_ = true;
    upper_ += is_upper ? 1 : 0;
    ++letters_;
  }

  WordCase Case() const {
    if (upper_ == 0) return WordCase::kLower;
    if (!lower_seen_) return letters_ > 1 ? WordCase::kCapitals : WordCase::kCapitalised;
    if (first_upper_ && !upper_after_first_) return WordCase::kCapitalised;
    return WordCase::kMixed;
  }

 private:
  int letters_ = 0;
  int upper_ = 0;
  bool first_upper_ = false;
  bool upper_after_first_ = false;
  bool lower_seen_ = false;
};

WordCase CaseOf(std::string_view word) {
  CaseTally tally;
  for (const char ch : word) {
    const Byte b = RepairLookAlike(static_cast<Byte>(ch));
    if (IsRussianLetter(b)) tally.Add(b);
  }
  return tally.Case();
}

// A word no Russian text holds in this form: mixed case, capitals throughout, or broken.
bool IsFlawed(WordCase c, bool broken) {
  return c == WordCase::kMixed || c == WordCase::kCapitals || broken;
}

double CaseBits(WordCase c) {
  switch (c) {
    case WordCase::kMixed:
      return kMixedCaseBits;
    case WordCase::kCapitals:
      return kCapitalsBits;
    default:
      return 0;
  }
}

bool IsLongWordForm(const std::string& w) {
  const std::string_view word = WithoutNeutralEnds(w);
  return word.size() >= kMinProvingWordLetters && IsListedWordForm(word);
}

std::size_t LongWordForms(const ReadingCandidate& candidate) {
  return static_cast<std::size_t>(
      std::count_if(candidate.sample.begin(), candidate.sample.end(), IsLongWordForm));
}

// Every word of a reading of two words a Russian word form of kMinProvingWordLetters
// letters or more.
bool TwoLongWordForms(const ReadingCandidate& candidate, std::size_t steps) {
  return steps <= kMostClearSteps && candidate.sample.size() == kShortTextWords &&
         LongWordForms(candidate) == kShortTextWords;
}

// A reading of two to four steps too short for kTrigramsPerStep that is clearly Russian.
bool ClearDeepReading(const ReadingCandidate& candidate, const ReadingScore& score,
                      std::size_t steps, double floor, double rival_share) {
  if (steps > kMostClearSteps || candidate.sample.size() <= kShortTextWords ||
      score.trigrams < kMinClearTrigrams || rival_share < kMinClearRivalShare)
    return false;
  return (score.bits_per_trigram - floor) * score.trigrams +
             kKnownWordBits * static_cast<double>(LongWordForms(candidate)) >=
         kMinClearBitsAboveFloor;
}

double Logistic(double x) {
  return 1.0 / (1.0 + std::exp(-x));
}

// Readings that differ in letter case alone hash alike.
std::size_t LettersHash(const std::vector<std::string>& sample) {
  std::size_t h = sample.size();
  for (const auto& w : sample) {
    // FNV-1a over the folded word, without a folded copy of it.
    std::uint64_t word_hash = 14695981039346656037ull;
    for (const char c : w)
      word_hash = (word_hash ^ RusUpCase(RepairLookAlike(static_cast<Byte>(c)))) * 1099511628211ull;
    h = h * 1000003u ^ static_cast<std::size_t>(word_hash);
  }
  return h;
}

// What the score takes from one word: its letters' bits with the price of its case, its
// trigrams, and whether it is flawed or broken.
struct WordFacts {
  double bits;
  int trigrams;
  bool flawed;
  bool broken;
  WordCase letter_case;
  bool russian;
};

// The word's case, whether it holds a Russian letter, and whether it is broken, in one pass
// over it (this runs for every distinct word of every reading weighed). Broken: Russian
// letters beside a letter of another alphabet or a sign inside the word, what a reading that
// is wrong for a few bytes leaves ("єПоказать"). A Latin word holds no Russian letter,
// however Cyrillic some of its letters look ("pixbuf"). In 8-bit text a Latin letter beside
// Russian ones is a sign of Latin-1 read as Cyrillic ("Grцяe"); in a Unicode text the Latin
// letters are the writer's own ("ФАЙЛWAL" of a message catalogue). A quote clinging to the
// letters' edge is punctuation, as the model scores it ("%s»не").
WordFacts FactsOf(std::string_view word, bool latin_is_written) {
  const WordModelScore letters = ScoreWordLetters(word);
  const std::string_view inner = WithoutNeutralEnds(word);
  const std::size_t begin = static_cast<std::size_t>(inner.data() - word.data());
  const std::size_t end = begin + inner.size();
  CaseTally tally;
  bool russian = false;        // a letter after RepairLookAlike, anywhere in the word
  bool inner_russian = false;  // a Russian letter as it stands, between the neutral ends
  bool inner_other = false;    // a foreign letter or a sign there
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto raw = static_cast<Byte>(word[i]);
    const Byte b = RepairLookAlike(raw);
    const bool letter = IsRussianLetter(b);
    if (letter) {
      tally.Add(b);
      russian = true;
    }
    if (i < begin || i >= end) continue;
    const bool latin = (raw >= 'A' && raw <= 'Z') || (raw >= 'a' && raw <= 'z');
    if (IsRussianLetter(raw)) {
      inner_russian = true;
    } else if (latin) {
      if (!latin_is_written && !letter) inner_other = true;
    } else if (!(raw >= '0' && raw <= '9') && !IsSeparator(raw) &&
               !ClingsToLetters(inner, i - begin)) {
      inner_other = true;
    }
  }
  const WordCase c = tally.Case();
  const bool broken = inner_russian && inner_other;
  return {letters.bits + CaseBits(c), letters.trigrams, IsFlawed(c, broken), broken, c, russian};
}

// A sample repeats its common words ("и", "не", "в") many times, and the readings of one
// text share most of theirs: each distinct word is weighed once. Open addressing over the
// words' own copies, one after another in one string; a lone sample of fewer words than
// kMemoWords is weighed word by word.
constexpr std::size_t kMemoWords = 64;

}  // namespace

class WordFactsMemo::Table {
 public:
  explicit Table(std::size_t words = 0) {
    std::size_t size = 16;
    while (size < 2 * words) size *= 2;
    index_.assign(size, kEmpty);
    entries_.reserve(words);
    chars_.reserve(8 * words);
  }

  // Valid until the next call.
  const WordFacts& Of(std::string_view word, bool latin_is_written) {
    if (2 * (entries_.size() + 1) > index_.size()) Grow();
    // Whether Latin letters were written as such tells nothing of a word that has none: its
    // facts are the same either way.
    std::uint64_t hash = 14695981039346656037ull;
    bool latin = false;
    for (const char c : word) {
      const auto b = static_cast<Byte>(c);
      hash = (hash ^ b) * 1099511628211ull;
      latin = latin || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    }
    latin_is_written = latin_is_written && latin;
    hash ^= latin_is_written ? 1 : 0;
    const std::size_t mask = index_.size() - 1;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    for (; index_[at] != kEmpty; at = (at + 1) & mask) {
      const Entry& entry = entries_[index_[at]];
      if (entry.hash == hash && entry.latin_is_written == latin_is_written &&
          std::string_view(chars_).substr(entry.word_at, entry.word_size) == word)
        return entry.facts;
    }
    index_[at] = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({hash, static_cast<std::uint32_t>(chars_.size()),
                        static_cast<std::uint32_t>(word.size()), FactsOf(word, latin_is_written),
                        latin_is_written});
    chars_ += word;
    return entries_.back().facts;
  }

 private:
  static constexpr std::uint32_t kEmpty = ~std::uint32_t{0};

  struct Entry {
    std::uint64_t hash;
    std::uint32_t word_at;
    std::uint32_t word_size;
    WordFacts facts;
    bool latin_is_written;
  };

  void Grow() {
    index_.assign(2 * index_.size(), kEmpty);
    const std::size_t mask = index_.size() - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
      std::size_t at = static_cast<std::size_t>(entries_[e].hash) & mask;
      while (index_[at] != kEmpty) at = (at + 1) & mask;
      index_[at] = static_cast<std::uint32_t>(e);
    }
  }

  // Open addressing over the entries, in the order the words came.
  std::vector<std::uint32_t> index_;
  std::vector<Entry> entries_;
  std::string chars_;  // the words, one after another
};

WordFactsMemo::WordFactsMemo(std::size_t words) : table_(std::make_unique<Table>(words)) {}
WordFactsMemo::~WordFactsMemo() = default;

namespace {

// Within readings of the same letters: the one with fewer flawed words (prose case rather
// than capitals), then the one that scores better.
bool BetterCased(const ReadingScore& a, const ReadingScore& b) {
  if (a.flawed_words != b.flawed_words) return a.flawed_words < b.flawed_words;
  return a.choice_bits > b.choice_bits;
}

}  // namespace

double WordCaseBits(std::string_view word) {
  return CaseBits(CaseOf(word));
}

double RussianScoreFloor(int trigrams) {
  return kRussianBitsPerTrigram - kRussianSpreadBits / std::sqrt(std::max(1, trigrams));
}

namespace {

// Every word's bits are at most 0, so the sum only falls as words are added: once it is
// below `floor` the reading ends below it (nullopt). -infinity weighs every word. `shared`,
// when given, holds the facts of the words other readings of the same text had.
std::optional<ReadingScore> ScoreWords(const ReadingCandidate& candidate, double floor,
                                       WordFactsMemo::Table* shared = nullptr) {
  ReadingScore score;
  const auto add = [&score, floor](const WordFacts& facts) {
    score.bits += facts.bits;
    score.trigrams += facts.trigrams;
    if (facts.flawed) ++score.flawed_words;
    if (facts.broken) ++score.broken_words;
    if (facts.letter_case == WordCase::kMixed) ++score.mixed_words;
    if (facts.letter_case == WordCase::kCapitals) ++score.capital_words;
    if (facts.russian) ++score.letter_words;
    return score.bits >= floor;
  };
  if (shared != nullptr) {
    for (const std::string& word : candidate.sample) {
      if (!add(shared->Of(word, candidate.unicode))) return std::nullopt;
    }
  } else if (candidate.sample.size() < kMemoWords) {
    for (const std::string& word : candidate.sample) {
      if (!add(FactsOf(word, candidate.unicode))) return std::nullopt;
    }
  } else {
    WordFactsMemo::Table memo(candidate.sample.size());
    for (const std::string& word : candidate.sample) {
      if (!add(memo.Of(word, candidate.unicode))) return std::nullopt;
    }
  }
  score.bits_per_trigram = score.trigrams > 0 ? score.bits / score.trigrams : kForeignCharacterBits;
  score.choice_bits = ChoiceBitsAlone(score, candidate.steps);
  return score;
}

}  // namespace

double ChoiceBitsAlone(const ReadingScore& score, std::size_t steps) {
  return score.bits - kStepBits * static_cast<double>(steps);
}

ReadingScore ScoreReading(const ReadingCandidate& candidate, WordFactsMemo* memo) {
  return *ScoreWords(candidate, -std::numeric_limits<double>::infinity(),
                     memo != nullptr ? &memo->table() : nullptr);
}

std::optional<ReadingScore> ScoreReadingAbove(const ReadingCandidate& candidate,
                                              double floor_choice_bits, WordFactsMemo* memo) {
  // A bit of slack below the floor: a reading cut off here is certainly below it after
  // the price of its steps, whatever the rounding.
  constexpr double kSlackBits = 1.0;
  return ScoreWords(
      candidate, floor_choice_bits + kStepBits * static_cast<double>(candidate.steps) - kSlackBits,
      memo != nullptr ? &memo->table() : nullptr);
}

namespace {

struct Confirmation {
  int words = 0;
  int accepted = 0;
};

Confirmation Confirm(const ReadingCandidate& candidate) {
  const auto& sample = candidate.sample;
  std::size_t from = std::min(candidate.used_in_choosing, sample.size());
  if (sample.size() - from < kMinConfirmationWords) from = 0;
  // The word test refuses some real words for their letters alone ("клиентскую" for its
  // four consonants): in a text of a word or two, a known word form is accepted as well.
  const bool short_text = sample.size() <= kShortTextWords;
  Confirmation c;
  for (std::size_t i = from; i < sample.size(); ++i) {
    const std::string_view word = WithoutNeutralEnds(sample[i]);
    if (word.empty()) continue;
    // A word of ASCII alone ("left" in guillemets, "OK") reads the same through every chain
    // and says nothing of any of them.
    if (std::none_of(word.begin(), word.end(),
                     [](char ch) { return static_cast<Byte>(ch) >= 0x80; }))
      continue;
    const bool accepted = IsRussianWord(word) || (short_text && IsListedWordForm(word));
    // A word whose letters are partly guessed and that the test refuses says nothing: other
    // letters in the guessed places may well make it a word.
    if (!accepted && i < candidate.guessed.size() && candidate.guessed[i]) continue;
    ++c.words;
    if (accepted) ++c.accepted;
  }
  return c;
}

double PercentAccepted(const Confirmation& c) {
  return c.words == 0 ? 0 : 100.0 * c.accepted / c.words;
}

// Quotes and the ellipsis cling to a word's ends.
std::string_view WithoutQuotes(std::string_view word) {
  constexpr std::string_view kQuotes = "\x84\x85\x93\x94\xAB\xBB";
  while (!word.empty() && kQuotes.find(word.front()) != std::string_view::npos)
    word.remove_prefix(1);
  while (!word.empty() && kQuotes.find(word.back()) != std::string_view::npos)
    word.remove_suffix(1);
  return word;
}

// Whether two readings of one word agree on more than half its letters, case aside.
bool SharesMostLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (RusUpCase(static_cast<Byte>(a[i])) == RusUpCase(static_cast<Byte>(b[i]))) ++same;
  }
  return 2 * same > a.size();
}

// Whether a word of the text as it stands may be one of another Cyrillic language. Signs
// at its ends are kept: in a misreading they are letters ("¬Ґв®¤ " is "метода"). Capitals
// throughout are what KOI-8 text read as Windows-1251 mostly shows.
template <typename Weighed>
bool StandsAsWordOfAnotherLanguage(std::span<const ReadingCandidate> candidates,
                                   const Weighed& weighed) {
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!weighed(i) || candidates[i].steps != 0) continue;
    for (const std::string& word : candidates[i].sample) {
      const std::string_view w = WithoutQuotes(word);
      if (MayBeWordOfAnotherLanguage(w) && CaseOf(w) != WordCase::kCapitals) return true;
    }
  }
  return false;
}

// What a known word form of a text of one or two words is worth: more for one the message
// catalogues use often.
double KnownWordFormBits(std::string_view word) {
  return kKnownWordBits + (IsCommonWordForm(word) ? kCommonWordBits : 0);
}

// One or two words: a reading whose words are Russian word forms is far more likely than
// one of chance letters the model scores alike ("окна" against "плоб", "метода" against
// "мерода"). Nothing is gained where the text may be a word of another Cyrillic language:
// when the text as it stands is written as one ("ени" is no Russian "хэш"), or by a
// reading that keeps most letters of such a word as near as itself ("даних" made "дания").
template <typename Weighed>
void AddKnownWordBits(std::span<const ReadingCandidate> candidates,
                      std::vector<ReadingScore>& scores, const Weighed& weighed) {
  if (StandsAsWordOfAnotherLanguage(candidates, weighed)) return;
  struct Foreign {
    std::string_view word;
    std::size_t steps;
  };
  std::vector<Foreign> foreign;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const ReadingCandidate& c = candidates[i];
    if (!weighed(i) || c.steps > 1) continue;
    for (const std::string& word : c.sample) {
      const std::string_view w = WithoutQuotes(word);
      if (MayBeWordOfAnotherLanguage(w)) foreign.push_back({w, c.steps});
    }
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!weighed(i)) continue;
    for (const std::string& word : candidates[i].sample) {
      const std::string_view w = WithoutNeutralEnds(word);
      if (!IsListedWordForm(w)) continue;
      if (std::any_of(foreign.begin(), foreign.end(), [&](const Foreign& f) {
            return f.steps <= candidates[i].steps && SharesMostLetters(w, f.word);
          }))
        continue;
      const double bits = KnownWordFormBits(w);
      scores[i].choice_bits += bits;
      scores[i].known_word_bits += bits;
    }
  }
}

// A word of a text of a word or two that is no listed form, short enough that the letter
// model alone does not tell a chance string of its letters from a Russian word.
bool IsDoubtfulWord(std::string_view word) {
  return word.size() <= kMostLettersOfDoubtfulWord && IsCoveredWord(word) &&
         !IsListedWordForm(word);
}

bool HoldsDoubtfulWord(const ReadingCandidate& reading) {
  return std::any_of(reading.sample.begin(), reading.sample.end(), [](const std::string& word) {
    return IsDoubtfulWord(WithoutNeutralEnds(word));
  });
}

// Whether another reading says the text is of another Cyrillic language: the text as it
// stands may be a word of one (capitals included: "ХИБН" is as likely a Ukrainian
// abbreviation as KOI-8 mojibake), or a reading of one step makes a word Russian cannot
// write ("къси").
template <typename Weighed>
bool ReadAsAnotherLanguage(std::span<const ReadingCandidate> candidates, const Weighed& weighed,
                           std::size_t best) {
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i == best || !weighed(i) || candidates[i].steps > 1) continue;
    for (const std::string& word : candidates[i].sample) {
      const std::string_view w = WithoutQuotes(word);
      if (WrittenAsAnotherLanguage(w) ||
          (candidates[i].steps == 0 && MayBeWordOfAnotherLanguage(w)))
        return true;
    }
  }
  return false;
}

// The words where two readings of a text differ and the first reads a Russian word form of
// kMinProvingWordLetters letters or more the second does not ("Сопоставление" against
// "Топоставление"): the letter model barely tells such readings apart, the word list does.
std::size_t WordsOnlyOneLists(const ReadingCandidate& one, const ReadingCandidate& other) {
  if (one.sample.size() != other.sample.size()) return 0;
  std::size_t listed = 0;
  for (std::size_t w = 0; w < one.sample.size(); ++w) {
    if (one.sample[w] == other.sample[w]) continue;
    if (IsLongWordForm(one.sample[w]) && !IsLongWordForm(other.sample[w])) ++listed;
  }
  return listed;
}

}  // namespace

double KnownWordBits(const ReadingCandidate& candidate) {
  if (candidate.sample.size() > kShortTextWords) return 0;
  double bits = 0;
  for (const std::string& word : candidate.sample) {
    const std::string_view w = WithoutNeutralEnds(word);
    if (IsListedWordForm(w)) bits += KnownWordFormBits(w);
  }
  return bits;
}

double ConfirmedPercent(const ReadingCandidate& candidate) {
  return PercentAccepted(Confirm(candidate));
}

std::vector<ReadingScore> ScoreReadings(std::span<const ReadingCandidate> candidates,
                                        WordFactsMemo* memo) {
  std::vector<ReadingScore> scores;
  scores.reserve(candidates.size());
  std::size_t longest = 0;
  for (const ReadingCandidate& candidate : candidates)
    longest = std::max(longest, candidate.sample.size());
  WordFactsMemo::Table own(memo != nullptr ? 0 : longest);
  WordFactsMemo::Table& table = memo != nullptr ? memo->table() : own;
  for (const ReadingCandidate& candidate : candidates)
    scores.push_back(*ScoreWords(candidate, -std::numeric_limits<double>::infinity(), &table));
  return scores;
}

ReadingChoice ChooseReading(std::span<const ReadingCandidate> candidates) {
  if (candidates.empty()) return ReadingChoice{};
  return ChooseReading(candidates, ScoreReadings(candidates));
}

ReadingChoice ChooseReading(std::span<const ReadingCandidate> candidates,
                            std::vector<ReadingScore> scores, const std::vector<bool>& left_out) {
  ReadingChoice choice;
  const auto weighed = [&left_out](std::size_t i) { return i >= left_out.size() || !left_out[i]; };
  std::size_t first = 0;
  while (first < candidates.size() && !weighed(first)) ++first;
  if (first == candidates.size()) return choice;
  choice.scores = std::move(scores);
  int most_trigrams = 0;
  for (std::size_t i = first; i < candidates.size(); ++i) {
    if (weighed(i)) most_trigrams = std::max(most_trigrams, choice.scores[i].trigrams);
  }
  for (std::size_t i = first; i < candidates.size(); ++i) {
    ReadingScore& score = choice.scores[i];
    if (weighed(i)) score.choice_bits += kMissingTrigramBits * (most_trigrams - score.trigrams);
  }
  if (candidates[first].sample.size() <= kShortTextWords)
    AddKnownWordBits(candidates, choice.scores, weighed);

  // Readings of the same letters in another case form one group; groups compete on their
  // best choice bits, and a group's reading is its best cased one. The model does not see
  // case, so case decides only between readings of the same letters.
  struct Group {
    double choice_bits;
    std::size_t reading;
    std::size_t steps;  // of the reading that gives choice_bits
  };
  std::vector<Group> groups;
  std::unordered_map<std::size_t, std::size_t> group_of_letters;
  for (std::size_t i = first; i < candidates.size(); ++i) {
    if (!weighed(i)) continue;
    const auto [at, fresh] =
        group_of_letters.try_emplace(LettersHash(candidates[i].sample), groups.size());
    const std::size_t g = at->second;
    const ReadingScore& score = choice.scores[i];
    if (fresh) {
      groups.push_back({score.choice_bits, i, candidates[i].steps});
      continue;
    }
    if (score.choice_bits > groups[g].choice_bits) {
      groups[g].choice_bits = score.choice_bits;
      groups[g].steps = candidates[i].steps;
    }
    if (BetterCased(score, choice.scores[groups[g].reading])) groups[g].reading = i;
  }
  std::size_t best_group = 0;
  for (std::size_t g = 1; g < groups.size(); ++g) {
    if (groups[g].choice_bits > groups[best_group].choice_bits) best_group = g;
  }
  const std::size_t best = groups[best_group].reading;
  choice.best = best;

  // Readings of other letters are the rivals, however many chains lead to each.
  double rivals = 1.0;
  double nearest_rival = -std::numeric_limits<double>::infinity();
  // Only a text of a word or two needs a margin (its word test is asked below), and the
  // text as it stands takes no chain whose rivals could be deeper by chance.
  const double deeper_step_bits = candidates[best].sample.size() > kShortTextWords ||
                                          candidates[best].steps == 0 ||
                                          StandsAsWordOfAnotherLanguage(candidates, weighed)
                                      ? 0
                                      : kShortTextDeeperStepBits;
  const bool long_text = candidates[best].sample.size() > kShortTextWords;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g == best_group) continue;
    double behind = groups[g].choice_bits - groups[best_group].choice_bits;
    if (long_text && behind > -kListedRivalWindowBits)
      behind -= kKnownWordBits * static_cast<double>(WordsOnlyOneLists(
                                     candidates[best], candidates[groups[g].reading]));
    rivals += std::exp2(behind / kRivalTemperatureBits);
    const std::size_t best_steps = groups[best_group].steps;
    const double deeper =
        groups[g].steps > best_steps ? static_cast<double>(groups[g].steps - best_steps) : 0;
    nearest_rival = std::max(nearest_rival, groups[g].choice_bits - deeper_step_bits * deeper);
  }
  const double margin = groups[best_group].choice_bits - nearest_rival;
  const Confirmation confirmation = Confirm(candidates[best]);
  const bool short_text = static_cast<std::size_t>(confirmation.words) <= kShortTextWords;
  const ReadingScore& winner = choice.scores[best];
  const double trigrams = std::max(1, winner.trigrams);
  const double floor = RussianScoreFloor(winner.trigrams);
  const double russian =
      Logistic((winner.bits_per_trigram - floor) * std::sqrt(trigrams) / kTrigramSpreadBits);
  choice.rival_share = 1.0 / rivals;
  choice.confidence = russian * choice.rival_share;
  choice.confirmed_percent = PercentAccepted(confirmation);
  const double needed = confirmation.words >= kManyConfirmationWords ? kMinConfirmedPercentOfMany
                                                                     : kMinConfirmedPercent;
  const std::size_t words = candidates[best].sample.size();
  const bool whole = static_cast<std::size_t>(winner.broken_words) * kWordsPerBrokenWord <= words;
  const std::size_t steps = candidates[best].steps;
  const bool enough =
      steps < 2 || candidates[best].unicode ||
      winner.trigrams >= kTrigramsPerStep * static_cast<int>(steps) ||
      ClearDeepReading(candidates[best], winner, steps, floor, choice.rival_share) ||
      TwoLongWordForms(candidates[best], steps);
  if (winner.bits_per_trigram >= floor && choice.rival_share >= kMinRivalShare &&
      choice.confirmed_percent >= needed && whole && enough &&
      (!short_text || margin >= kShortTextMarginBits) &&
      !(short_text && steps > 0 && !candidates[best].unicode &&
        HoldsDoubtfulWord(candidates[best]) && ReadAsAnotherLanguage(candidates, weighed, best))) {
    choice.winner = best;
  }
  return choice;
}

}  // namespace lumar
