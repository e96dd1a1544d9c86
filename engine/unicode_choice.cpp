#include "engine/unicode_choice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>

#include "engine/confirmation_sample.h"
#include "engine/reading_choice.h"
#include "engine/russian_model.h"
#include "text/utf8_text.h"
#include "text/utf8_validation.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

constexpr std::size_t kSampleWords = 300;
constexpr std::size_t kPartWords = kSampleWords / 3;  // beginning, middle and end
// The readings are first tried on a few words; only the best few go on to the whole sample.
constexpr std::size_t kFirstLookWords = 24;
constexpr std::size_t kFinalists = 4;
// A reading this far (mean bits a word) behind the best on the first words is not weighed
// further: it cannot come near on the whole sample.
constexpr double kFirstLookMarginBits = 4.0;
// How near (in bits) a twin must score to be weighed against the winner.
constexpr double kTwinMarginBits = 24.0;
// A reading of other characters this near the winner (model bits over the whole sample) is
// not told apart from it.
constexpr double kTiedRivalBits = 2.0;

constexpr int kMaxUtf8Depth = 3;
// A step back is followed only when it undoes at least this share of the words that hold
// non-ASCII characters (lines mixing right and misread text undo fewer).
constexpr double kMinUndoneShare = 0.1;
// The fewest Russian letters an 8-bit reading of a text that is UTF-8 by chance must give.
constexpr std::size_t kMinEightBitLetters = 3;
// A reading of a short text (fewer Russian letters than this) by a code page, or the 8-bit
// reading of a text that is UTF-8 by chance, proves little: any two or three characters are
// some letters through some code page or chain ("ĎÚ" gave "ДАК"). Such a reading is claimed
// only when the model is clearly sure: its letters score as well as Russian prose does on
// average, where made-up pairs and triples of accented letters score below -3.3 bits.
constexpr std::size_t kShortTextLetters = 6;
constexpr double kSureBitsPerTrigram = -3.2;
// Above this many bytes a text that is well-formed UTF-8 is not 8-bit by chance.
constexpr std::size_t kChanceUtf8Bytes = 256;

constexpr bool IsAsciiSpaceByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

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

// Collects the non-ASCII words of the lines from `from` onwards, up to `limit` words.
// The words the readings are weighed on end at ASCII signs, digits and spaces, which stay
// themselves in every reading: "NULL-массивы" is weighed as "NULL" and "массивы" in all of
// them. Latin letters belong to the word ("café" stays whole), and so does "?", which may
// stand for a byte the misreading lost.
constexpr bool SeparatesWords(char32_t c) {
  if (c >= 0x80 || c == '?') return false;
  return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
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
    if (HasNonAsciiByte(word)) {
      std::u32string& decoded = words.emplace_back();
      decoded.reserve(word.size() / 2 + 1);
      for (std::size_t at = 0; at < word.size();) {
        const Utf8Char c = ReadUtf8Char(word, at);
        decoded.push_back(c.code_point);
        at += c.length;
      }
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

// Up to 300 words with non-ASCII characters from the beginning, the middle and the end, the
// three parts never overlapping. A short text gives all its words.
std::vector<std::u32string> DrawWords(std::string_view text) {
  std::vector<std::u32string> words;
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

// A reading of the sample: its words after the steps.
// A text misread several times over went through every misreading as a whole: a word
// that one step back does not undo takes no further steps.
struct SampleReading {
  UnicodeSteps steps;
  std::vector<std::u32string> words;
  std::vector<bool> open;               // the word took every step so far
  std::vector<std::u32string> dropped;  // words left out of the weighing (see below)
  double first_look = 0;
};

constexpr char kNoLetter = '\x98';

// A word that is mere punctuation in another reading, a byte Windows-1251 has no character for:
// never a letter, never cut off as punctuation.
std::string SampleWord(std::u32string_view word, std::u32string_view as_is = {}) {
  std::string w = ScoringWord(word, as_is);
  return w.empty() ? std::string(1, kNoLetter) : w;
}

// The model's bits for one word, its letter case counted: what puts a lost letter back.
double WordBits(std::string_view word1251) {
  thread_local ReadingCandidate candidate{0, {std::string()}, 0};
  candidate.sample.front().assign(word1251);
  return ScoreReading(candidate).bits;
}

double MeanScore(const std::vector<std::u32string>& words, const std::vector<std::u32string>& as_is,
                 std::size_t count) {
  count = std::min(count, words.size());
  if (count == 0) return -std::numeric_limits<double>::infinity();
  ReadingCandidate candidate;
  candidate.sample.reserve(count);
  for (std::size_t k = 0; k < count; ++k)
    candidate.sample.push_back(SampleWord(words[k], as_is[k]));
  return ScoreReading(candidate).bits / static_cast<double>(count);
}

// The step back on every word; nullopt when it undoes too little.
std::optional<SampleReading> Step(const SampleReading& from, const UnicodeStep& step,
                                  std::size_t count) {
  count = std::min(count, from.words.size());
  // A code page read as another changes only the letters the two place apart (Mac Cyrillic
  // and Windows-1251 share the small letters): one changed word is enough to weigh it.
  const std::size_t needed =
      step.kind == UnicodeStepKind::kCodePageReadAs
          ? 1
          : static_cast<std::size_t>(
                std::max(1.0, std::ceil(kMinUndoneShare * static_cast<double>(count))));
  // Most steps fail on most texts: tell that first, without building the reading.
  thread_local std::vector<WordUndo> undos;
  thread_local std::vector<std::u32string> outs;
  undos.assign(count, WordUndo::kInvalid);
  if (outs.size() < count) outs.resize(count);
  std::size_t undone = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (undone + (count - k) < needed) return std::nullopt;
    if (!from.open[k]) continue;
    undos[k] = UndoStepOnWord(step, from.words[k], &WordBits, LostLetters::kLikeliest, outs[k]);
    if (undos[k] == WordUndo::kUndone) ++undone;
  }
  if (undone < needed) return std::nullopt;
  SampleReading next;
  next.steps = from.steps;
  next.steps.push_back(step);
  next.words.reserve(count);
  next.open.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    next.words.push_back(undos[k] == WordUndo::kUndone ? outs[k] : from.words[k]);
    next.open.push_back(undos[k] == WordUndo::kUndone || undos[k] == WordUndo::kUnchanged);
  }
  return next;
}

std::vector<UnicodeStep> Utf8Steps() {
  std::vector<UnicodeStep> steps;
  for (const Charset c : Utf8MisreadingCharsets())
    steps.push_back({UnicodeStepKind::kUtf8ReadAs, c, c});
  return steps;
}

std::vector<UnicodeStep> CodePageSteps() {
  std::vector<UnicodeStep> steps;
  std::vector<Charset> read_as = CyrillicCodePages();
  read_as.push_back(Charset::kWindows1252);
  // Latin-1 as well: it keeps 0x80..0x9F as control characters where Windows-1252 has signs,
  // so a Windows-1251 dash or a Mac Cyrillic capital read as Latin-1 has no Windows-1252 way
  // back, and the line holding it stayed misread.
  read_as.push_back(Charset::kLatin1);
  for (const Charset written : CyrillicCodePages()) {
    for (const Charset misread : read_as) {
      if (misread != written) steps.push_back({UnicodeStepKind::kCodePageReadAs, misread, written});
    }
  }
  return steps;
}

void ExtendUtf8(const SampleReading& from, int depth, std::size_t count,
                std::vector<SampleReading>& found) {
  if (depth >= kMaxUtf8Depth) return;
  for (const UnicodeStep& step : Utf8Steps()) {
    std::optional<SampleReading> next = Step(from, step, count);
    if (!next) continue;
    found.push_back(*next);
    ExtendUtf8(*next, depth + 1, count, found);
  }
}

// Words that read as Russian prose as they stand (the model's mean per trigram): a code
// page read as another that moves the small letters would turn them into garbage, so only
// the pairs that share the small letters are weighed then.
constexpr double kRussianProseBitsPerTrigram = -4.0;

bool ReadsAsRussian(const std::vector<std::u32string>& words, std::size_t count) {
  ReadingCandidate candidate;
  for (std::size_t k = 0; k < std::min(count, words.size()); ++k)
    candidate.sample.push_back(SampleWord(words[k]));
  return !candidate.sample.empty() &&
         ScoreReading(candidate).bits_per_trigram >= kRussianProseBitsPerTrigram;
}

// Mac Cyrillic and Windows-1251 place the small letters а..ю alike.
bool KeepsSmallLetters(const UnicodeStep& step) {
  const auto shares = [](Charset c) {
    return c == Charset::kWindows1251 || c == Charset::kMacCyrillic;
  };
  return shares(step.read_as) && shares(step.written_in);
}

// Russian letters beside another Russian letter: a sign standing alone (« between
// spaces, which Mac Cyrillic misread as Windows-1251 shows as "З") does not count.
std::size_t LettersInWords(const std::vector<std::u32string>& words) {
  const auto russian = [](char32_t c) {
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
  };
  std::size_t letters = 0;
  for (const auto& word : words) {
    for (std::size_t k = 0; k < word.size(); ++k) {
      if (!russian(word[k])) continue;
      const bool beside =
          (k > 0 && russian(word[k - 1])) || (k + 1 < word.size() && russian(word[k + 1]));
      letters += beside ? 1 : 0;
    }
  }
  return letters;
}

// Every reading worth weighing, tried on the first words of the sample.
std::vector<SampleReading> FirstLook(const std::vector<std::u32string>& words) {
  // Spread over the whole sample: a text that mixes right and misread lines may begin
  // with a long right one.
  SampleReading as_is;
  const std::size_t stride = std::max<std::size_t>(1, words.size() / kFirstLookWords);
  for (std::size_t k = 0; k < words.size() && as_is.words.size() < kFirstLookWords; k += stride)
    as_is.words.push_back(words[k]);
  as_is.open.assign(as_is.words.size(), true);
  const std::size_t count = as_is.words.size();
  std::vector<SampleReading> found;
  ExtendUtf8(as_is, 0, count, found);
  const bool reads_as_russian = ReadsAsRussian(as_is.words, count);
  const std::size_t letters_as_is = LettersInWords(as_is.words);
  const double as_is_look = MeanScore(as_is.words, as_is.words, count);
  for (const UnicodeStep& step : CodePageSteps()) {
    if (reads_as_russian && !KeepsSmallLetters(step)) continue;
    std::optional<SampleReading> next = Step(as_is, step, count);
    if (!next) continue;
    // Between Windows-1251 and Mac Cyrillic the right reading has letters where the wrong
    // one has signs inside words: one with fewer than the text as it stands, that also
    // reads worse, is not right.
    if (KeepsSmallLetters(step) && LettersInWords(next->words) < letters_as_is &&
        MeanScore(next->words, as_is.words, count) < as_is_look)
      continue;
    found.push_back(std::move(*next));
  }
  double best = as_is_look;
  for (SampleReading& r : found) {
    r.first_look = MeanScore(r.words, as_is.words, count);
    best = std::max(best, r.first_look);
  }
  std::erase_if(found,
                [&](const SampleReading& r) { return r.first_look < best - kFirstLookMarginBits; });
  std::stable_sort(found.begin(), found.end(), [](const SampleReading& a, const SampleReading& b) {
    return a.first_look > b.first_look;
  });
  if (found.size() > kFinalists) found.resize(kFinalists);
  return found;
}

// The finalist's steps over the whole sample.
SampleReading WholeSample(const UnicodeSteps& steps, const std::vector<std::u32string>& words) {
  SampleReading r;
  r.words = words;
  r.open.assign(words.size(), true);
  std::u32string out;
  for (const UnicodeStep& step : steps) {
    for (std::size_t k = 0; k < r.words.size(); ++k) {
      if (!r.open[k]) continue;
      const WordUndo undo =
          UndoStepOnWord(step, r.words[k], &WordBits, LostLetters::kLikeliest, out);
      if (undo == WordUndo::kUndone) r.words[k] = out;
      r.open[k] = undo == WordUndo::kUndone || undo == WordUndo::kUnchanged;
    }
  }
  r.steps = steps;
  return r;
}

// A word that one reading reads as mere punctuation ("«") and another as letters ("З") is
// weighed in neither: the letters would be charged as a word and the sign as a foreign
// character, which says nothing about which reading is right.
// Only the text as it stands and the two best-looking readings count here: among many
// readings of garbled text some always turn a word into signs.
// The words dropped go to each reading's `dropped`, so that readings can still be told apart.
void DropPunctuationPositions(std::vector<SampleReading>& readings) {
  const std::vector<std::u32string>& as_is = readings.front().words;
  const std::size_t rivals = std::min<std::size_t>(readings.size(), 3);
  std::vector<bool> drop(as_is.size(), false);
  for (std::size_t k = 0; k < as_is.size(); ++k) {
    for (std::size_t r = 0; r < rivals; ++r) {
      const std::u32string& word = readings[r].words[k];
      if (word.size() == as_is[k].size() && IsOnlyPunctuation(word)) drop[k] = true;
    }
  }
  for (SampleReading& r : readings) {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < r.words.size(); ++k) {
      if (drop[k]) {
        r.dropped.push_back(std::move(r.words[k]));
        continue;
      }
      if (kept != k) r.words[kept] = std::move(r.words[k]);
      ++kept;
    }
    r.words.resize(kept);
  }
}

// The sample of every reading, in Windows-1251. Readings that map character for character
// (the text as it stands, a code page read as another) cut a word's edge only where all of
// them have punctuation there: a letter that one of them turns into a dash ("Ф" into "”")
// must cost that reading, not shorten the word for another.
std::vector<ReadingCandidate> ToCandidates(const std::vector<SampleReading>& readings) {
  std::vector<ReadingCandidate> candidates(readings.size());
  for (std::size_t r = 0; r < readings.size(); ++r) {
    candidates[r].steps = readings[r].steps.size();
    candidates[r].sample.resize(readings[r].words.size());
  }
  const std::vector<std::u32string>& as_is = readings.front().words;
  std::vector<bool> aligned(readings.size());
  for (std::size_t k = 0; k < as_is.size(); ++k) {
    for (std::size_t r = 0; r < readings.size(); ++r) {
      aligned[r] = readings[r].words[k].size() == as_is[k].size();
      std::string& word = candidates[r].sample[k];
      word = aligned[r] ? WindowsBytes(readings[r].words[k]) : ScoringWord(readings[r].words[k]);
    }
    const auto edge = [&](std::size_t at) {
      for (std::size_t r = 0; r < readings.size(); ++r) {
        if (aligned[r] &&
            !IsEdgePunctuation(static_cast<unsigned char>(candidates[r].sample[k][at])))
          return false;
      }
      return true;
    };
    std::size_t begin = 0;
    std::size_t end = as_is[k].size();
    while (begin < end && edge(begin)) ++begin;
    while (end > begin && edge(end - 1)) --end;
    for (std::size_t r = 0; r < readings.size(); ++r) {
      std::string& word = candidates[r].sample[k];
      if (aligned[r]) {
        word.erase(end);
        word.erase(0, begin);
      }
      if (word.empty()) word.assign(1, kNoLetter);
    }
  }
  return candidates;
}

// A line cut into its words as the sample cuts them.
std::vector<std::u32string_view> LineWords(std::u32string_view line) {
  std::vector<std::u32string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && SeparatesWords(line[i])) ++i;
    std::size_t end = i;
    while (end < line.size() && !SeparatesWords(line[end])) ++end;
    if (end > i) words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

// The model's bits for a line's words, case included, each cut as in `reference` (the line
// before the steps) where the two align; none when it has no word.
std::optional<double> LineScore(std::u32string_view line, std::u32string_view reference) {
  const std::vector<std::u32string_view> words = LineWords(line);
  const std::vector<std::u32string_view> others = LineWords(reference);
  const bool aligned = words.size() == others.size();
  ReadingCandidate candidate;
  for (std::size_t k = 0; k < words.size(); ++k) {
    // Signs in one reading and letters in the other weigh in neither (as in the sample).
    if (aligned && words[k].size() == others[k].size() &&
        IsOnlyPunctuation(words[k]) != IsOnlyPunctuation(others[k]))
      continue;
    std::string word = ScoringWord(words[k], aligned ? others[k] : std::u32string_view{});
    if (!word.empty()) candidate.sample.push_back(std::move(word));
  }
  if (candidate.sample.empty()) return std::nullopt;
  return ScoreReading(candidate).bits;
}

constexpr bool IsRussianLetter(char32_t c) {
  return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

// A sign that right text often holds between spaces.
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

// Letters the repair put where the line had a sign beside a letter ("”ильтровать"); a
// sign standing alone („ between spaces) may well be one.
// A sign standing alone that is no sign of prose ("¬ данный") and becomes a word of one
// letter ("В данный") counts too.
std::size_t LettersGainedInWords(std::u32string_view before, std::u32string_view after) {
  if (before.size() != after.size()) return 0;
  std::size_t gained = 0;
  const auto space = [&](std::size_t k) { return k >= before.size() || before[k] == ' '; };
  for (std::size_t k = 0; k < before.size(); ++k) {
    if (IsRussianLetter(before[k]) || !IsRussianLetter(after[k])) continue;
    const bool beside = (k > 0 && IsRussianLetter(before[k - 1])) ||
                        (k + 1 < before.size() && IsRussianLetter(before[k + 1]));
    const bool lone_word = (k == 0 || space(k - 1)) && space(k + 1) &&
                           !StandsAloneInProse(before[k]) && IsOneLetterWord(after[k]);
    if (beside || lone_word) ++gained;
  }
  return gained;
}

bool LineStepApplies(const UnicodeStep& step, const StepTally& t) {
  if (t.undone == 0) return false;
  if (step.kind == UnicodeStepKind::kCodePageReadAs) return t.invalid == 0;
  return t.undone >= 2 * t.invalid;
}

enum class LineRepair {
  kNone,      // no step changes the line, or it reads worse after them
  kRepaired,  // the line reads better after the steps
  kTied,      // a code page step changes the line, which reads exactly as well after it
  kWorse,     // a code page step changes the line, which reads worse after it
};

// A code page read as another, undone character for character over a whole line, when it
// is one-to-one there: every character has its byte in the set it was read as, and that
// byte a character of its own in the page it was written in. The word test refuses words
// that right prose holds too ("Фу.Тухлая", a capital after a small letter across a stop
// without a space); the step over the whole line gives them back all the same.
bool UndoCodePageExactly(const UnicodeStep& step, std::u32string_view line, std::u32string& out) {
  if (step.kind != UnicodeStepKind::kCodePageReadAs) return false;
  out.resize(line.size());
  for (std::size_t k = 0; k < line.size(); ++k) {
    Byte b = 0;
    Byte back = 0;
    if (!UnicodeToCharset(step.read_as, line[k], b)) return false;
    out[k] = CharsetToUnicode(step.written_in, b);
    if (!UnicodeToCharset(step.written_in, out[k], back) || back != b) return false;
    // A Cyrillic letter outside Russian cannot have been in the Russian text.
    if (out[k] >= 0x0400 && out[k] <= 0x04FF && !IsRussianLetter(out[k]) && out[k] != line[k])
      return false;
  }
  return true;
}

// The steps back on one line, as far as they go; the line is taken only when it then
// reads at least as well (strictly better after a code page step, which any text allows;
// a tie is told apart by the other lines). A line that some of a code page step's words
// would read better after, but that cannot take the step whole, stays misread and is
// counted in `left_misread`: the text is then no repair to claim.
LineRepair RepairLine(std::string_view line, const UnicodeSteps& steps, std::string& out,
                      std::size_t& left_misread) {
  const std::u32string original = Decoded(line);
  std::u32string current = original;
  std::u32string next;
  std::size_t applied = 0;
  std::size_t left = 0;
  bool code_page_step = false;
  // UTF-8 that right text gives by chance is a word or two ("Её" reads as "Ÿ"); a line whose
  // every word took every step, three or more, needs no weighing.
  bool certain = true;
  for (const UnicodeStep& step : steps) {
    StepTally t = UndoStepOnLine(step, current, &WordBits, LostLetters::kKeepUnsure, next);
    if (!LineStepApplies(step, t)) {
      if (step.kind != UnicodeStepKind::kCodePageReadAs || t.undone == 0) break;
      std::u32string whole;
      if (!UndoCodePageExactly(step, current, whole)) {
        // Only the words it can read took the step: if they read better so, the line is
        // misread and cannot be put right.
        const std::optional<double> as_is = LineScore(current, next);
        const std::optional<double> partly = LineScore(next, current);
        if (as_is && partly && *partly > *as_is) ++left_misread;
        break;
      }
      next.swap(whole);
      t.invalid = 0;
    }
    current.swap(next);
    // Words the step could not read stay misread inside a line it repaired.
    left += t.left_misread + t.invalid + t.kept;
    ++applied;
    code_page_step = code_page_step || step.kind == UnicodeStepKind::kCodePageReadAs;
    certain = certain && t.undone >= 3 && t.invalid == 0 && t.kept == 0;
  }
  if (applied == 0 || current == original) return LineRepair::kNone;
  if (certain && !code_page_step && applied == steps.size()) {
    out = EncodeUtf8(current);
    left_misread += left;
    return LineRepair::kRepaired;
  }
  LineRepair repair = LineRepair::kRepaired;
  const std::optional<double> before = LineScore(original, current);
  const std::optional<double> after = LineScore(current, original);
  if (after && before) {
    // A sign that became a capital ("”ильтровать" to "Фильтровать") is charged much as an
    // unlikely letter: a line of the chosen reading that gains letters may be a little
    // less likely and still right.
    const bool gains_letters = LettersGainedInWords(original, current) > 0;
    const bool better =
        code_page_step ? *after > *before || (gains_letters && *after >= *before - kTwinMarginBits)
                       : *after >= *before;
    if (!better) {
      if (!code_page_step) return LineRepair::kNone;
      if (*after != *before) return LineRepair::kWorse;
      repair = LineRepair::kTied;
    }
  } else if (!after && code_page_step) {
    return LineRepair::kNone;
  }
  out = EncodeUtf8(current);
  left_misread += left;
  return repair;
}

constexpr bool IsLetterOfSomeScript(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x0400 && c <= 0x04FF);
}

// How a repaired line differs from the line as it came, character for character (a code
// page read as another keeps the length).
struct LineChanges {
  std::size_t letters_to_signs = 0;
  std::size_t others = 0;
};

void CountChanges(std::string_view line, std::string_view repaired, LineChanges& changes) {
  const std::u32string before = Decoded(line);
  const std::u32string after = Decoded(repaired);
  if (before.size() != after.size()) {
    ++changes.others;
    return;
  }
  for (std::size_t k = 0; k < before.size(); ++k) {
    if (before[k] == after[k]) continue;
    const bool to_sign = IsLetterOfSomeScript(before[k]) && !IsLetterOfSomeScript(after[k]);
    ++(to_sign ? changes.letters_to_signs : changes.others);
  }
}

void ApplySteps(std::string_view text, const UnicodeSteps& steps, UnicodeReading& reading) {
  std::string result;
  result.reserve(text.size());
  std::string repaired;
  std::size_t left_misread = 0;
  std::size_t tied = 0;
  std::size_t worse = 0;
  LineChanges changes;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const LineRepair repair =
        HasNonAsciiByte(line) ? RepairLine(line, steps, repaired, left_misread) : LineRepair::kNone;
    worse += repair == LineRepair::kWorse ? 1 : 0;
    if (repair == LineRepair::kRepaired || repair == LineRepair::kTied) {
      CountChanges(line, repaired, changes);
      result += repaired;
      ++reading.lines_repaired;
      tied += repair == LineRepair::kTied ? 1 : 0;
    } else {
      result += line;
    }
    if (end == text.size()) break;
    result.push_back('\n');
    start = end + 1;
  }
  // A line that reads as well either way ("‚ данный" and "В данный" after Mac Cyrillic
  // read as Windows-1251, the lone sign weighing in neither) is misread as its text is when
  // some other line shows the misreading; alone it proves nothing. Where a line reads worse
  // after the step, right lines stand among misread ones, and a tied line may be either.
  if (tied > 0 && worse > 0) left_misread += tied;
  // A whole file read in the wrong code page misreads every line alike: a line that reads
  // worse after the step that put the others right ('Антипреспирант "Фу.Тухлая дыня."' among
  // catalogue lines) may as well be misread too, and leaving it would half repair the text.
  if (worse > 0 && reading.lines_repaired > 0) left_misread += worse;
  // A repair that only turns letters into signs puts no Russian word right: it is a letter
  // of another language the step has no room for ("direct і nocache", Ukrainian, would
  // become "direct ≥ nocache" as Mac Cyrillic read as Windows-1251).
  if (changes.others == 0 && changes.letters_to_signs > 0) ++left_misread;
  // Lost bytes that could not be told apart would leave the text half repaired: that is no
  // repair to claim, so the text stays as it came.
  if (left_misread > 0) {
    reading.recognised = false;
    reading.steps.clear();
    reading.lines_repaired = 0;
    return;
  }
  if (tied == reading.lines_repaired) reading.lines_repaired = 0;
  // Steps that no line took are no reading of this text.
  if (reading.lines_repaired == 0) {
    reading.recognised = false;
    reading.steps.clear();
    return;
  }
  reading.changed = true;
  reading.text = std::move(result);
}

bool IsCyrillicLetter(char32_t c) {
  return c >= 0x0400 && c <= 0x04FF;
}

// Windows-1251 and Mac Cyrillic place the small letters alike and differ in the capitals,
// "я" and "ё", which the other one holds signs for. Two readings that differ only there
// (the text as it stands against a reading between the two, or one code page read as
// another against the same from the twin) score alike under a letter model that charges a
// sign little more than an unlikely letter; the one with letters where its twin has signs
// ("Идентификаторы", not "»дентификаторы") is the right one.
bool AreTwins(const UnicodeSteps& a, const UnicodeSteps& b) {
  const auto shares = [](const UnicodeSteps& s) {
    return s.empty() || (s.size() == 1 && KeepsSmallLetters(s[0]));
  };
  if (shares(a) && shares(b)) return true;
  if (a.size() != 1 || b.size() != 1) return false;
  const UnicodeStep& x = a[0];
  const UnicodeStep& y = b[0];
  const auto mac_or_1251 = [](Charset c) {
    return c == Charset::kWindows1251 || c == Charset::kMacCyrillic;
  };
  return x.kind == UnicodeStepKind::kCodePageReadAs && y.kind == UnicodeStepKind::kCodePageReadAs &&
         x.read_as == y.read_as && mac_or_1251(x.written_in) && mac_or_1251(y.written_in);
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

std::size_t PreferLetters(const std::vector<SampleReading>& readings,
                          const std::vector<ReadingCandidate>& candidates,
                          const ReadingChoice& choice, std::size_t winner) {
  std::size_t best = winner;
  std::size_t best_letters = RussianLetters(candidates[winner]);
  for (std::size_t k = 0; k < readings.size(); ++k) {
    if (k == winner || !AreTwins(readings[k].steps, readings[winner].steps)) continue;
    if (choice.scores[k].choice_bits < choice.scores[winner].choice_bits - kTwinMarginBits)
      continue;
    const std::size_t letters = RussianLetters(candidates[k]);
    if (letters > best_letters) {
      best = k;
      best_letters = letters;
    }
  }
  return best;
}

// Another reading of other characters that the sample cannot tell from the winner: the
// two differ only where the weighing does not look (a word that one of them reads as a lone
// sign, "‚ данный" against "В данный") or in the case of a word's first letter, which the
// model does not see ("указывать Явно" against "указывать явно": Mac Cyrillic "я" is
// Windows-1251 "Я"). Either may be right, so neither is claimed. A rival with fewer
// letters where the winner has signs lost to the winner on that ground already.
// Every word of `part` is the winner's or still as it stood: a reading that undid fewer of
// the same words (Windows-1252 beside Latin-1, which alone reads U+0097 back as a dash).
bool UndoesPartOf(const SampleReading& part, const SampleReading& whole,
                  const SampleReading& as_is) {
  const auto within = [](const std::vector<std::u32string>& p, const std::vector<std::u32string>& w,
                         const std::vector<std::u32string>& a) {
    if (p.size() != w.size() || p.size() != a.size()) return false;
    for (std::size_t k = 0; k < p.size(); ++k) {
      if (p[k] != w[k] && p[k] != a[k]) return false;
    }
    return true;
  };
  return within(part.words, whole.words, as_is.words) &&
         within(part.dropped, whole.dropped, as_is.dropped);
}

bool HasTiedRival(const std::vector<SampleReading>& readings,
                  const std::vector<ReadingCandidate>& candidates, const ReadingChoice& choice,
                  std::size_t winner) {
  const ReadingScore& best = choice.scores[winner];
  const std::size_t letters = RussianLetters(candidates[winner]);
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (k == winner || (readings[k].words == readings[winner].words &&
                        readings[k].dropped == readings[winner].dropped))
      continue;
    if (k != 0 && UndoesPartOf(readings[k], readings[winner], readings[0])) continue;
    const ReadingScore& rival = choice.scores[k];
    if (rival.bits < best.bits - kTiedRivalBits || rival.flawed_words > best.flawed_words) continue;
    if (RussianLetters(candidates[k]) < letters) continue;
    return true;
  }
  return false;
}

// The twin readings of `steps` between Windows-1251 and Mac Cyrillic: for the text as it
// stands, each of the two read as the other; for one of them read as some set, the other
// read as that set.
std::vector<UnicodeStep> TwinSteps(const UnicodeSteps& steps) {
  const auto mac_or_1251 = [](Charset c) {
    return c == Charset::kWindows1251 || c == Charset::kMacCyrillic;
  };
  if (steps.empty()) {
    return {{UnicodeStepKind::kCodePageReadAs, Charset::kWindows1251, Charset::kMacCyrillic},
            {UnicodeStepKind::kCodePageReadAs, Charset::kMacCyrillic, Charset::kWindows1251}};
  }
  if (steps.size() != 1 || steps[0].kind != UnicodeStepKind::kCodePageReadAs ||
      !mac_or_1251(steps[0].written_in))
    return {};
  UnicodeStep twin = steps[0];
  twin.written_in =
      twin.written_in == Charset::kWindows1251 ? Charset::kMacCyrillic : Charset::kWindows1251;
  if (twin.written_in == twin.read_as) return {};
  return {twin};
}

// A lone sign (one character) read by `steps`.
char32_t LoneSignRead(const UnicodeSteps& steps, const std::u32string& sign) {
  std::u32string read = sign;
  std::u32string out;
  for (const UnicodeStep& step : steps) {
    if (UndoStepOnWord(step, read, nullptr, LostLetters::kLikeliest, out) == WordUndo::kUndone)
      read = out;
  }
  return read.size() == 1 ? read[0] : 0;
}

// The text holds a lone sign that the winner leaves a sign and its twin reading between
// Windows-1251 and Mac Cyrillic makes a word of one letter ("‚ данный" is Mac Cyrillic
// "В данный" read as Windows-1251), and the twin reads the sample words as well: the sample,
// which leaves lone signs out, cannot tell the two apart.
bool TwinGivesLoneLetters(const UnicodeSteps& steps, const std::vector<std::u32string>& words,
                          const std::vector<std::u32string>& lone_signs) {
  for (const UnicodeStep& twin : TwinSteps(steps)) {
    const bool gives_letter =
        std::any_of(lone_signs.begin(), lone_signs.end(), [&](const std::u32string& sign) {
          if (sign.size() != 1) return false;
          const char32_t ours = LoneSignRead(steps, sign);
          return !IsOneLetterWord(ours) && !StandsAloneInProse(ours) &&
                 IsOneLetterWord(LoneSignRead({twin}, sign));
        });
    if (!gives_letter) continue;
    std::vector<SampleReading> pair{WholeSample({}, words), WholeSample(steps, words),
                                    WholeSample({twin}, words)};
    const std::vector<ReadingCandidate> candidates = ToCandidates(pair);
    if (ScoreReading(candidates[2]).bits >= ScoreReading(candidates[1]).bits - kTiedRivalBits)
      return true;
  }
  return false;
}

bool ClearlySureIfShort(const ReadingCandidate& candidate) {
  if (RussianLetters(candidate) >= kShortTextLetters) return true;
  return ScoreReading(candidate).bits_per_trigram >= kSureBitsPerTrigram;
}

bool JoinsAsciiAndRussianLetters(const std::string& word1251) {
  bool ascii = false;
  bool russian = false;
  for (const char ch : word1251) {
    const auto b = static_cast<unsigned char>(ch);
    ascii = ascii || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    russian = russian || b >= 0xC0 || b == 0xA8 || b == 0xB8;
  }
  return ascii && russian;
}

// Windows-1252 and Latin-1 differ only at 0x80..0x9F, where Latin-1 keeps the control
// characters: a Windows-1251 dash read as Latin-1 is U+0097, which Windows-1252 has no byte
// for. The two readings then score alike on the words both undo; the one that undoes more
// words is the way back, and the other would leave a line misread.
std::size_t PreferMoreWordsUndone(const std::vector<SampleReading>& readings,
                                  const ReadingChoice& choice, std::size_t winner) {
  const auto changed = [](const std::vector<std::u32string>& a,
                          const std::vector<std::u32string>& b) {
    std::size_t count = 0;
    for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) count += a[k] != b[k] ? 1 : 0;
    return count;
  };
  const auto undone = [&](std::size_t r) {
    return changed(readings[r].words, readings.front().words) +
           changed(readings[r].dropped, readings.front().dropped);
  };
  std::size_t best = winner;
  for (std::size_t r = 0; r < readings.size(); ++r) {
    if (r == best || readings[r].steps.size() != readings[best].steps.size()) continue;
    if (choice.scores[r].bits != choice.scores[best].bits) continue;
    if (undone(r) > undone(best)) best = r;
  }
  return best;
}

}  // namespace

UnicodeReading ReadUnicodeText(std::string_view utf8) {
  UnicodeReading reading;
  std::vector<std::u32string> words = DrawWords(utf8);
  std::vector<std::u32string> lone_signs;
  for (const std::u32string& w : words) {
    if (IsOnlyPunctuation(w)) lone_signs.push_back(w);
  }
  // Every reading is weighed on the same words: those that are words as the text stands.
  std::erase_if(words, [](const std::u32string& w) { return IsOnlyPunctuation(w); });
  reading.sample_size = words.size();
  if (words.empty()) return reading;

  std::vector<SampleReading> finalists = FirstLook(words);
  std::vector<SampleReading> readings;
  readings.push_back(WholeSample({}, words));
  for (const SampleReading& f : finalists) readings.push_back(WholeSample(f.steps, words));
  DropPunctuationPositions(readings);
  const std::vector<ReadingCandidate> candidates = ToCandidates(readings);
  const ReadingChoice choice = ChooseReading(candidates);
  reading.confidence = choice.confidence;
  reading.confirmed_percent = choice.confirmed_percent;
  if (!choice.winner) return reading;
  const std::size_t winner = PreferMoreWordsUndone(
      readings, choice, PreferLetters(readings, candidates, choice, *choice.winner));
  if (HasTiedRival(readings, candidates, choice, winner)) return reading;
  if (TwinGivesLoneLetters(readings[winner].steps, words, lone_signs)) return reading;
  // Any character is some letter in some code page: a code page reading that gives a
  // letter or two ("é" read back as "И") proves nothing.
  const bool code_page = std::any_of(
      readings[winner].steps.begin(), readings[winner].steps.end(),
      [](const UnicodeStep& st) { return st.kind == UnicodeStepKind::kCodePageReadAs; });
  if (code_page && RussianLetters(candidates[winner]) < kMinEightBitLetters) return reading;
  if (code_page && !ClearlySureIfShort(candidates[winner])) return reading;
  reading.recognised = true;
  reading.steps = readings[winner].steps;
  if (!reading.steps.empty()) ApplySteps(utf8, reading.steps, reading);
  return reading;
}

bool EightBitReadingsMayCompete(std::string_view utf8) {
  if (utf8.size() > kChanceUtf8Bytes) return false;
  std::u32string text;
  if (!DecodeUtf8(utf8, text)) return true;
  return std::none_of(text.begin(), text.end(), IsCyrillicLetter);
}

bool ConfirmEightBitReading(const TextLines& lines1251) {
  ReadingCandidate candidate;
  candidate.steps = 1;
  candidate.sample = DrawConfirmationSample(lines1251);
  // A letter or two is no evidence: "Ĳ" is UTF-8 for bytes that some chain makes "в".
  std::size_t letters = 0;
  for (const std::string& word : candidate.sample) {
    for (const char ch : word) {
      const auto b = static_cast<unsigned char>(ch);
      letters += (b >= 0xC0 || b == 0xA8 || b == 0xB8) ? 1 : 0;
    }
  }
  if (letters < kMinEightBitLetters) return false;
  // A word that joins ASCII letters to converted ones ("Maцк" from "Maß") was a Latin word
  // with an accented letter: 8-bit Russian that is UTF-8 by chance has its letters in the
  // high bytes, and the Latin look-alikes would let such a word pass as Russian.
  if (std::any_of(candidate.sample.begin(), candidate.sample.end(), JoinsAsciiAndRussianLetters))
    return false;
  if (!ClearlySureIfShort(candidate)) return false;
  const ReadingChoice choice = ChooseReading(std::span<const ReadingCandidate>(&candidate, 1));
  return choice.winner.has_value();
}

std::vector<std::string> ReportLines(const UnicodeReading& reading, bool english) {
  std::vector<std::string> lines;
  if (!reading.recognised) {
    lines.push_back(english ? "Not recognised: the text is left as it was."
                            : Utf8ToWindows1251("Не распознано: текст оставлен как был."));
    return lines;
  }
  if (reading.steps.empty()) {
    lines.push_back(english ? "Read as UTF-8: the text is right as it stands."
                            : Utf8ToWindows1251("Прочитано как UTF-8: текст верен как есть."));
    return lines;
  }
  for (const UnicodeStep& step : reading.steps) {
    const std::string undone = DescribeStep(step) + ".";
    lines.push_back(english ? "Undone: " + undone : Utf8ToWindows1251("Исправлено: ") + undone);
  }
  return lines;
}

std::optional<UnencodableChar> EncodeForCodePage(std::string_view utf8, Charset charset, bool lossy,
                                                 std::string& out) {
  out.clear();
  out.reserve(utf8.size());
  std::size_t line = 1;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char c = ReadUtf8Char(utf8, i);
    const std::size_t length = c.length == 0 ? 1 : c.length;
    const char32_t code_point = c.length == 0 ? 0xFFFD : c.code_point;
    i += length;
    if (code_point == '\n') ++line;
    Byte b = 0;
    if (UnicodeToCharset(charset, code_point, b)) {
      out.push_back(static_cast<char>(b));
    } else if (lossy) {
      out.push_back('?');
    } else {
      out.clear();
      return UnencodableChar{code_point, line};
    }
  }
  return std::nullopt;
}

std::string DescribeCodePoint(char32_t code_point) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code_point));
  std::string out = hex;
  if (code_point >= 0x20 && code_point != 0x7F && !(code_point >= 0x80 && code_point < 0xA0)) {
    out += " '";
    AppendUtf8(out, code_point);
    out += "'";
  }
  return out;
}

}  // namespace lumar
