#include "engine/unicode_sample_readings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "engine/misread_bytes.h"
#include "engine/unicode_scoring_words.h"
#include "engine/unicode_words.h"

namespace lumar {
namespace {

// The readings are first tried on a few words; only the best few go on to the whole sample.
constexpr std::size_t kFirstLookWords = 24;
constexpr std::size_t kFinalists = 4;
// A reading this far (mean bits a word) behind the best on the first words is not weighed
// further: it cannot come near on the whole sample.
constexpr double kFirstLookMarginBits = 4.0;

constexpr int kMaxUtf8Depth = 3;
// A step back is followed only when it undoes at least this share of the words that hold
// non-ASCII characters (lines mixing right and misread text undo fewer).
constexpr double kMinUndoneShare = 0.1;

// A word that is mere punctuation in another reading, a byte Windows-1251 has no character for:
// never a letter, never cut off as punctuation.
void SampleWordInto(std::u32string_view word, std::u32string_view as_is, std::string& out) {
  ScoringWordInto(word, as_is, out);
  if (out.empty()) out.assign(1, kNoWindowsByte);
}

// The first words of a reading as the scorer takes them, in a candidate kept from call to
// call: the first look weighs every reading on them, and the words' room is reused.
const ReadingCandidate& FirstWords(const std::vector<std::u32string>& words,
                                   const std::vector<std::u32string>* as_is, std::size_t count) {
  thread_local ReadingCandidate candidate;
  count = std::min(count, words.size());
  candidate.sample.resize(count);
  for (std::size_t k = 0; k < count; ++k)
    SampleWordInto(words[k],
                   as_is != nullptr ? std::u32string_view((*as_is)[k]) : std::u32string_view{},
                   candidate.sample[k]);
  return candidate;
}

// The mean bits a word of the first `count` words; -infinity once it is certain to end
// below `floor` (the default weighs every word).
double MeanScore(const std::vector<std::u32string>& words, const std::vector<std::u32string>& as_is,
                 std::size_t count, WordFactsMemo* memo,
                 double floor = -std::numeric_limits<double>::infinity()) {
  count = std::min(count, words.size());
  if (count == 0) return -std::numeric_limits<double>::infinity();
  const ReadingCandidate& candidate = FirstWords(words, &as_is, count);
  const double n = static_cast<double>(count);
  const std::optional<ReadingScore> score = ScoreReadingAbove(candidate, floor * n, memo);
  return score ? score->bits / n : -std::numeric_limits<double>::infinity();
}

// A word undone by a step back from UTF-8 shows the misreading only where it holds a
// whole UTF-8 sequence (a lead byte and its continuation): a lone lead byte is some letter
// that lost its partner, which any Cyrillic letter of a right text can pass for ("а" is
// ISO 8859-5 for the lead byte of "А".."П"). Nor does a word that the step makes a
// character no set it could have been misread in holds: the letters of a right word can
// spell some far character by chance ("Ёжик" is CP866 for the UTF-8 of U+26A2A), while
// each step back from a misreading gives the characters of the set misread the time
// before, or of the Russian text itself.
bool IsInSomeSetOf(const std::vector<Charset>& sets, char32_t c) {
  Byte b = 0;
  return std::any_of(sets.begin(), sets.end(),
                     [&](Charset set) { return UnicodeToCharset(set, c, b); });
}

bool IsInSomeMisreadingSet(char32_t c) {
  // Asked for each character of each word a step back undoes: the answers below
  // kEncodedRange (every character of the sets lies there) are made once.
  static const std::vector<Charset> sets = Utf8MisreadingCharsets();
  static const std::array<bool, kEncodedRange> in_some = [] {
    std::array<bool, kEncodedRange> all{};
    for (char32_t k = 0; k < kEncodedRange; ++k) all[k] = IsInSomeSetOf(sets, k);
    return all;
  }();
  return c < kEncodedRange ? in_some[c] : IsInSomeSetOf(sets, c);
}

bool ShowsStep(const UnicodeStep& step, std::u32string_view word, std::u32string_view undone) {
  if (step.kind != UnicodeStepKind::kUtf8ReadAs) return true;
  if (!std::all_of(undone.begin(), undone.end(), IsInSomeMisreadingSet)) return false;
  const auto byte_of = [&](char32_t c, Byte& b) { return UnicodeToCharset(step.read_as, c, b); };
  for (std::size_t k = 0; k + 1 < word.size(); ++k) {
    Byte lead = 0;
    Byte next = 0;
    if (byte_of(word[k], lead) && lead >= 0xC2 && lead <= 0xF4 && byte_of(word[k + 1], next) &&
        next >= 0x80 && next <= 0xBF)
      return true;
  }
  return false;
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
    if (undos[k] == WordUndo::kUndone && ShowsStep(step, from.words[k], outs[k])) ++undone;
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

bool ReadsAsRussian(const std::vector<std::u32string>& words, std::size_t count,
                    WordFactsMemo* memo) {
  const ReadingCandidate& candidate = FirstWords(words, nullptr, count);
  return !candidate.sample.empty() &&
         ScoreReading(candidate, memo).bits_per_trigram >= kRussianProseBitsPerTrigram;
}

// Russian letters beside another Russian letter: a sign standing alone (« between
// spaces, which Mac Cyrillic misread as Windows-1251 shows as "З") does not count.
std::size_t LettersInWords(const std::vector<std::u32string>& words) {
  const auto russian = IsRussianCodePoint;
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

}  // namespace

// Mac Cyrillic and Windows-1251 place the small letters а..ю alike.
bool KeepsSmallLetters(const UnicodeStep& step) {
  const auto shares = [](Charset c) {
    return c == Charset::kWindows1251 || c == Charset::kMacCyrillic;
  };
  return shares(step.read_as) && shares(step.written_in);
}

std::vector<SampleReading> FirstLook(const std::vector<std::u32string>& words,
                                     WordFactsMemo* memo) {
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
  const bool reads_as_russian = ReadsAsRussian(as_is.words, count, memo);
  const std::size_t letters_as_is = LettersInWords(as_is.words);
  const double as_is_look = MeanScore(as_is.words, as_is.words, count, memo);
  for (const UnicodeStep& step : CodePageSteps()) {
    if (reads_as_russian && !KeepsSmallLetters(step)) continue;
    std::optional<SampleReading> next = Step(as_is, step, count);
    if (!next) continue;
    // Between Windows-1251 and Mac Cyrillic the right reading has letters where the wrong
    // one has signs inside words: one with fewer than the text as it stands, that also
    // reads worse, is not right.
    if (KeepsSmallLetters(step) && LettersInWords(next->words) < letters_as_is &&
        MeanScore(next->words, as_is.words, count, memo) < as_is_look)
      continue;
    found.push_back(std::move(*next));
  }
  double best = as_is_look;
  for (SampleReading& r : found) {
    // One far behind the best so far is left as soon as that is certain: it is dropped below.
    r.first_look = MeanScore(r.words, as_is.words, count, memo, best - kFirstLookMarginBits);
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

namespace {

// The further steps on every word of a reading of the whole sample that is still open.
void TakeSteps(SampleReading& r, std::span<const UnicodeStep> steps) {
  std::u32string out;
  for (const UnicodeStep& step : steps) {
    for (std::size_t k = 0; k < r.words.size(); ++k) {
      if (!r.open[k]) continue;
      std::size_t guessed = 0;
      const WordUndo undo =
          UndoStepOnWord(step, r.words[k], &WordBits, LostLetters::kLikeliest, out, &guessed);
      if (undo == WordUndo::kUndone) r.words[k].swap(out);
      r.open[k] = undo == WordUndo::kUndone || undo == WordUndo::kUnchanged;
      if (undo == WordUndo::kKept) r.kept[k] = true;
      if (undo == WordUndo::kUndone && guessed > 0) r.guessed[k] = true;
    }
    r.steps.push_back(step);
  }
}

SampleReading AsItStands(const std::vector<std::u32string>& words) {
  SampleReading r;
  r.words = words;
  r.open.assign(words.size(), true);
  r.kept.assign(words.size(), false);
  r.guessed.assign(words.size(), false);
  return r;
}

}  // namespace

SampleReading WholeSample(const UnicodeSteps& steps, const std::vector<std::u32string>& words) {
  SampleReading r = AsItStands(words);
  TakeSteps(r, steps);
  return r;
}

std::vector<SampleReading> WholeSamples(const std::vector<UnicodeSteps>& each,
                                        const std::vector<std::u32string>& words) {
  std::vector<SampleReading> readings;
  readings.reserve(each.size());  // `from` below stays valid
  for (const UnicodeSteps& steps : each) {
    const SampleReading* from = nullptr;
    for (const SampleReading& r : readings) {
      const bool begins = r.steps.size() <= steps.size() &&
                          std::equal(r.steps.begin(), r.steps.end(), steps.begin());
      if (begins && (from == nullptr || r.steps.size() > from->steps.size())) from = &r;
    }
    SampleReading r = from != nullptr ? *from : AsItStands(words);
    TakeSteps(r, std::span<const UnicodeStep>(steps).subspan(r.steps.size()));
    readings.push_back(std::move(r));
  }
  return readings;
}

void DropPunctuationPositions(std::vector<SampleReading>& readings) {
  const std::vector<std::u32string>& as_is = readings.front().words;
  const std::size_t rivals = std::min<std::size_t>(readings.size(), 3);
  std::vector<bool> drop(as_is.size(), false);
  for (std::size_t k = 0; k < as_is.size(); ++k) {
    for (std::size_t r = 0; r < rivals; ++r) {
      const std::u32string& word = readings[r].words[k];
      if (word.size() == as_is[k].size() && IsOnlyPunctuation(word)) drop[k] = true;
      // A Latin word in quotes ("«left»" in a Russian line): no misreading makes ASCII
      // letters, so the reading kept them as the text had them, and the letter model, which
      // knows Russian alone, would charge each of them as a misspelling in every reading.
      if (IsLatinWordInSigns(word)) drop[k] = true;
      // A word too damaged to read back stands as it came in that reading: through a
      // Cyrillic set ("аОббббббаВббб" for "отсутствуют" as ISO 8859-5, bytes dropped) it
      // would be charged as a misspelt Russian word, which the text as it stands is too.
      if (readings[r].kept.size() > k && readings[r].kept[k]) drop[k] = true;
    }
  }
  for (SampleReading& r : readings) {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < r.words.size(); ++k) {
      if (drop[k]) {
        r.dropped.push_back(std::move(r.words[k]));
        continue;
      }
      if (kept != k) {
        r.words[kept] = std::move(r.words[k]);
        if (!r.guessed.empty()) r.guessed[kept] = r.guessed[k];
        if (k < r.open.size()) r.open[kept] = r.open[k];
      }
      ++kept;
    }
    r.words.resize(kept);
    if (!r.guessed.empty()) r.guessed.resize(kept);
    if (r.open.size() > kept) r.open.resize(kept);
    r.kept.clear();
  }
}

std::vector<ReadingCandidate> ToCandidates(const std::vector<SampleReading>& readings) {
  std::vector<ReadingCandidate> candidates(readings.size());
  for (std::size_t r = 0; r < readings.size(); ++r) {
    candidates[r].steps = readings[r].steps.size();
    candidates[r].unicode = true;
    candidates[r].sample.resize(readings[r].words.size());
    if (std::find(readings[r].guessed.begin(), readings[r].guessed.end(), true) !=
        readings[r].guessed.end())
      candidates[r].guessed = readings[r].guessed;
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
      if (word.empty()) word.assign(1, kNoWindowsByte);
    }
  }
  return candidates;
}

}  // namespace lumar
