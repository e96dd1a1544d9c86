#include "engine/unicode_line_repair.h"

#include <algorithm>
#include <vector>

#include "engine/cyrillic_alphabets.h"
#include "engine/reading_choice.h"
#include "engine/unicode_reading_rivals.h"  // kTwinMarginBits: a line gaining letters is a twin
#include "engine/unicode_scoring_words.h"
#include "engine/unicode_words.h"
#include "text/charsets.h"
#include "text/utf8_text.h"

namespace lumar {
namespace {

// The model's bits for the words of two readings of one line (before and after steps),
// case included, each word cut as in the other reading where the two align; none for a
// reading that has no word. Both are weighed at once: they share their words' cuts and the
// test of which words are signs in one and letters in the other.
struct LineScorePair {
  std::optional<double> line;
  std::optional<double> other;
};

LineScorePair LineScores(std::u32string_view line, std::u32string_view other, WordFactsMemo* memo) {
  // Kept from line to line: every line repaired is weighed before and after.
  thread_local std::vector<std::u32string_view> words;
  thread_local std::vector<std::u32string_view> others;
  thread_local ReadingCandidate line_words;
  thread_local ReadingCandidate other_words;
  LineWords(line, words);
  LineWords(other, others);
  std::size_t line_kept = 0;
  std::size_t other_kept = 0;
  const auto add = [](ReadingCandidate& candidate, std::size_t& kept, std::u32string_view word,
                      std::u32string_view reference) {
    if (kept == candidate.sample.size()) candidate.sample.emplace_back();
    ScoringWordInto(word, reference, candidate.sample[kept]);
    if (!candidate.sample[kept].empty()) ++kept;
  };
  if (words.size() == others.size()) {
    for (std::size_t k = 0; k < words.size(); ++k) {
      // Signs in one reading and letters in the other weigh in neither (as in the sample).
      if (words[k].size() == others[k].size() &&
          IsOnlyPunctuation(words[k]) != IsOnlyPunctuation(others[k]))
        continue;
      add(line_words, line_kept, words[k], others[k]);
      add(other_words, other_kept, others[k], words[k]);
    }
  } else {
    for (const std::u32string_view word : words) add(line_words, line_kept, word, {});
    for (const std::u32string_view word : others) add(other_words, other_kept, word, {});
  }
  const auto score = [memo](ReadingCandidate& candidate, std::size_t kept) {
    candidate.sample.resize(kept);
    return kept == 0 ? std::nullopt : std::optional<double>(ScoreReading(candidate, memo).bits);
  };
  return {score(line_words, line_kept), score(other_words, other_kept)};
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
    if (IsRussianCodePoint(before[k]) || !IsRussianCodePoint(after[k])) continue;
    const bool beside = (k > 0 && IsRussianCodePoint(before[k - 1])) ||
                        (k + 1 < before.size() && IsRussianCodePoint(before[k + 1]));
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
    if (out[k] >= 0x0400 && out[k] <= 0x04FF && !IsRussianCodePoint(out[k]) && out[k] != line[k])
      return false;
  }
  return true;
}

bool HasRussianLetter(std::u32string_view line) {
  return std::any_of(line.begin(), line.end(), IsRussianCodePoint);
}

// The line after the first `applied` steps, each lost letter the likeliest the scorer finds.
std::u32string Likeliest(std::u32string_view line, const UnicodeSteps& steps, std::size_t applied) {
  std::u32string current(line);
  std::u32string next;
  for (std::size_t k = 0; k < applied; ++k) {
    UndoStepOnLine(steps[k], current, &WordBits, LostLetters::kLikeliest, next);
    current.swap(next);
  }
  return current;
}

// The steps back on one line, as far as they go; the line is taken only when it then
// reads at least as well (strictly better after a code page step, which any text allows;
// a tie is told apart by the other lines). A line that some of a code page step's words
// would read better after, but that cannot take the step whole, stays misread and is
// counted in `left_misread`: the text is then no repair to claim.
// `original` is the line decoded; `current` gets it after the steps when it is taken.
LineRepair RepairLine(std::u32string_view original, const UnicodeSteps& steps,
                      std::u32string& current, std::size_t& left_misread, WordFactsMemo* memo) {
  current.assign(original);
  thread_local std::u32string next;  // kept from line to line
  std::size_t applied = 0;
  std::size_t left = 0;
  bool code_page_step = false;
  // UTF-8 that right text gives by chance is a word or two ("Её" reads as "Ÿ"); a line whose
  // every word took every step, three or more, needs no weighing.
  bool certain = true;
  bool unsure_kept = false;
  for (const UnicodeStep& step : steps) {
    StepTally t = UndoStepOnLine(step, current, &WordBits, LostLetters::kKeepUnsure, next);
    unsure_kept = unsure_kept || t.left_misread > 0;
    if (!LineStepApplies(step, t)) {
      // A line of no Russian letter that a step back from UTF-8 reads in part is misread
      // past repair (too many bytes lost): the text would be left half repaired.
      if (step.kind == UnicodeStepKind::kUtf8ReadAs && t.undone > 0 && !HasRussianLetter(original))
        ++left_misread;
      if (step.kind != UnicodeStepKind::kCodePageReadAs || t.undone == 0) break;
      std::u32string whole;
      if (!UndoCodePageExactly(step, current, whole)) {
        // Only the words it can read took the step: if they read better so, the line is
        // misread and cannot be put right.
        const LineScorePair scores = LineScores(current, next, memo);
        const std::optional<double>& as_is = scores.line;
        const std::optional<double>& partly = scores.other;
        if (as_is && partly && *partly > *as_is) ++left_misread;
        break;
      }
      next.swap(whole);
      t.invalid = 0;
    }
    current.swap(next);
    // Words the step could not read stay misread inside a line it repaired. A lost byte
    // whose letter the scorer cannot tell is no such word: the text does not hold it, and
    // the repair keeps what the misreading left there.
    left += t.invalid + t.kept;
    ++applied;
    code_page_step = code_page_step || step.kind == UnicodeStepKind::kCodePageReadAs;
    certain = certain && t.undone >= 3 && t.invalid == 0 && t.kept == 0;
  }
  if (applied == 0 || current == original) return LineRepair::kNone;
  if (certain && !code_page_step && applied == steps.size()) {
    left_misread += left;
    return LineRepair::kRepaired;
  }
  LineRepair repair = LineRepair::kRepaired;
  // Whether the line was misread is weighed on its likeliest letters, as the text was: the
  // places kept as the misreading left them ("ÑÑнкÑиÑ") read as no Russian word.
  const std::u32string weighed =
      unsure_kept && !code_page_step ? Likeliest(original, steps, applied) : std::u32string();
  const std::u32string& read = weighed.empty() ? current : weighed;
  const LineScorePair scores = LineScores(original, read, memo);
  const std::optional<double>& before = scores.line;
  const std::optional<double>& after = scores.other;
  if (after && before) {
    // A sign that became a capital ("”ильтровать" to "Фильтровать") is charged much as an
    // unlikely letter: a line of the chosen reading that gains letters may be a little
    // less likely and still right.
    const bool gains_letters = LettersGainedInWords(original, current) > 0;
    const bool better =
        code_page_step ? *after > *before || (gains_letters && *after >= *before - kTwinMarginBits)
                       : *after >= *before;
    if (!better) {
      if (!code_page_step) {
        // A right line reads better as it stands; one of no Russian letter was misread.
        if (!HasRussianLetter(original)) ++left_misread;
        return LineRepair::kNone;
      }
      if (*after != *before) return LineRepair::kWorse;
      repair = LineRepair::kTied;
    }
  } else if (!after && code_page_step) {
    return LineRepair::kNone;
  }
  left_misread += left;
  return repair;
}

// How a repaired line differs from the line as it came, character for character (a code
// page read as another keeps the length).
struct LineChanges {
  std::size_t letters_to_signs = 0;
  std::size_t others = 0;
};

void CountChanges(std::u32string_view before, std::u32string_view after, LineChanges& changes) {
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

// A repair that makes a word written right as it stands into one that is not ("є" read
// back as "№") has misread that line.
bool MarsRightWords(std::u32string_view before, std::u32string_view after) {
  thread_local std::vector<std::u32string_view> words_before;  // kept from line to line
  thread_local std::vector<std::u32string_view> words_after;
  LineWords(before, words_before);
  LineWords(after, words_after);
  if (words_before.size() != words_after.size()) return false;
  for (std::size_t k = 0; k < words_before.size(); ++k) {
    if (words_before[k] != words_after[k] && !IsMalformedWord(words_before[k]) &&
        IsMalformedWord(words_after[k]))
      return true;
  }
  return false;
}

}  // namespace

std::optional<RepairedLines> RepairLines(std::string_view text, const UnicodeSteps& steps,
                                         WordFactsMemo* memo) {
  RepairedLines repaired_text;
  std::string& result = repaired_text.text;
  result.reserve(text.size());
  // Each line is decoded once, into buffers kept from line to line.
  std::u32string original;
  std::u32string repaired;
  std::size_t left_misread = 0;
  std::size_t tied = 0;
  std::size_t worse = 0;
  LineChanges changes;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    LineRepair repair = LineRepair::kNone;
    if (HasNonAsciiByte(line)) {
      DecodeUtf8(line, original);  // the text is well-formed UTF-8
      repair = RepairLine(original, steps, repaired, left_misread, memo);
    }
    worse += repair == LineRepair::kWorse ? 1 : 0;
    if (repair == LineRepair::kRepaired || repair == LineRepair::kTied) {
      if (MarsRightWords(original, repaired)) return std::nullopt;
      CountChanges(original, repaired, changes);
      AppendUtf8(result, repaired);
      ++repaired_text.lines_repaired;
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
  if (worse > 0 && repaired_text.lines_repaired > 0) left_misread += worse;
  // A repair that only turns letters into signs puts no Russian word right: it is a letter
  // of another language the step has no room for ("direct і nocache", Ukrainian, would
  // become "direct ≥ nocache" as Mac Cyrillic read as Windows-1251).
  if (changes.others == 0 && changes.letters_to_signs > 0) ++left_misread;
  // Lost bytes that could not be told apart would leave the text half repaired: that is no
  // repair to claim, so the text stays as it came.
  if (left_misread > 0) return std::nullopt;
  if (tied == repaired_text.lines_repaired) repaired_text.lines_repaired = 0;
  // Steps that no line took are no reading of this text.
  if (repaired_text.lines_repaired == 0) return std::nullopt;
  return repaired_text;
}
}  // namespace lumar
