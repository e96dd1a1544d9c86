#include "engine/unicode_choice.h"

#include <algorithm>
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
constexpr std::size_t kFirstLookWords = 40;
constexpr std::size_t kFinalists = 6;
constexpr int kMaxUtf8Depth = 3;
// A step back is followed only when it undoes at least this share of the words that hold
// non-ASCII characters (lines mixing right and misread text undo fewer).
constexpr double kMinUndoneShare = 0.15;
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
void CollectWords(std::string_view text, std::size_t from, std::size_t to, std::size_t limit,
                  std::vector<std::u32string>& words) {
  std::size_t taken = 0;
  std::size_t i = from;
  while (i < to && taken < limit) {
    while (i < to && IsAsciiSpaceByte(text[i])) ++i;
    std::size_t end = i;
    while (end < to && !IsAsciiSpaceByte(text[end])) ++end;
    const std::string_view word = text.substr(i, end - i);
    if (HasNonAsciiByte(word)) {
      words.push_back(Decoded(word));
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
struct SampleReading {
  UnicodeSteps steps;
  std::vector<std::u32string> words;
  double first_look = 0;
};

constexpr char kNoLetter = '\x98';

// A word that is mere punctuation in another reading, a byte Windows-1251 has no character for:
// never a letter, never cut off as punctuation.
std::string SampleWord(std::u32string_view word) {
  std::string w = ScoringWord(word);
  return w.empty() ? std::string(1, kNoLetter) : w;
}

double MeanScore(const std::vector<std::u32string>& words, std::size_t count) {
  count = std::min(count, words.size());
  if (count == 0) return -std::numeric_limits<double>::infinity();
  double sum = 0;
  for (std::size_t k = 0; k < count; ++k) sum += RussianWordScore(SampleWord(words[k]));
  return sum / static_cast<double>(count);
}

bool UndoesEnough(const StepTally& t, std::size_t words) {
  const double needed = std::max(1.0, kMinUndoneShare * static_cast<double>(words));
  return static_cast<double>(t.undone) >= needed;
}

// The step back on every word; nullopt when it undoes too little.
std::optional<SampleReading> Step(const SampleReading& from, const UnicodeStep& step,
                                  std::size_t count) {
  SampleReading next;
  next.steps = from.steps;
  next.steps.push_back(step);
  count = std::min(count, from.words.size());
  next.words.reserve(count);
  StepTally tally;
  std::u32string out;
  for (std::size_t k = 0; k < count; ++k) {
    const WordUndo undo =
        UndoStepOnWord(step, from.words[k], &RussianWordScore, LostLetters::kLikeliest, out);
    if (undo == WordUndo::kUndone) {
      ++tally.undone;
      next.words.push_back(out);
    } else {
      if (undo == WordUndo::kInvalid) ++tally.invalid;
      next.words.push_back(from.words[k]);
    }
  }
  if (!UndoesEnough(tally, count)) return std::nullopt;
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

// Every reading worth weighing, tried on the first words of the sample.
std::vector<SampleReading> FirstLook(const std::vector<std::u32string>& words) {
  SampleReading as_is;
  as_is.words.assign(words.begin(), words.begin() + std::min(words.size(), kFirstLookWords));
  const std::size_t count = as_is.words.size();
  std::vector<SampleReading> found;
  ExtendUtf8(as_is, 0, count, found);
  for (const UnicodeStep& step : CodePageSteps()) {
    if (std::optional<SampleReading> next = Step(as_is, step, count)) found.push_back(*next);
  }
  for (SampleReading& r : found) r.first_look = MeanScore(r.words, count);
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
  std::u32string out;
  for (const UnicodeStep& step : steps) {
    for (auto& word : r.words) {
      if (UndoStepOnWord(step, word, &RussianWordScore, LostLetters::kLikeliest, out) ==
          WordUndo::kUndone)
        word = out;
    }
  }
  r.steps = steps;
  return r;
}

ReadingCandidate ToCandidate(const SampleReading& r) {
  ReadingCandidate c;
  c.steps = r.steps.size();
  c.sample.reserve(r.words.size());
  for (const auto& w : r.words) c.sample.push_back(SampleWord(w));
  return c;
}

// The mean score of a line's words; none when it has no word.
std::optional<double> LineScore(std::u32string_view line) {
  double sum = 0;
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] < 0x80 && IsAsciiSpaceByte(static_cast<char>(line[i]))) ++i;
    std::size_t end = i;
    while (end < line.size() &&
           !(line[end] < 0x80 && IsAsciiSpaceByte(static_cast<char>(line[end]))))
      ++end;
    if (end > i) {
      const std::string word = ScoringWord(line.substr(i, end - i));
      if (!word.empty()) {
        sum += RussianWordScore(word);
        ++count;
      }
    }
    i = end;
  }
  if (count == 0) return std::nullopt;
  return sum / static_cast<double>(count);
}

bool LineStepApplies(const UnicodeStep& step, const StepTally& t) {
  if (t.undone == 0) return false;
  if (step.kind == UnicodeStepKind::kCodePageReadAs) return t.invalid == 0;
  return t.undone >= 2 * t.invalid;
}

// The steps back on one line, as far as they go; the line is taken only when it then
// reads at least as well (strictly better after a code page step, which any text allows).
bool RepairLine(std::string_view line, const UnicodeSteps& steps, std::string& out) {
  const std::u32string original = Decoded(line);
  std::u32string current = original;
  std::u32string next;
  std::size_t applied = 0;
  bool code_page_step = false;
  for (const UnicodeStep& step : steps) {
    const StepTally t =
        UndoStepOnLine(step, current, &RussianWordScore, LostLetters::kKeepUnsure, next);
    if (!LineStepApplies(step, t)) break;
    current.swap(next);
    ++applied;
    code_page_step = code_page_step || step.kind == UnicodeStepKind::kCodePageReadAs;
  }
  if (applied == 0 || current == original) return false;
  const std::optional<double> before = LineScore(original);
  const std::optional<double> after = LineScore(current);
  if (after && before) {
    if (code_page_step ? !(*after > *before) : !(*after >= *before)) return false;
  } else if (!after && code_page_step) {
    return false;
  }
  out = EncodeUtf8(current);
  return true;
}

void ApplySteps(std::string_view text, const UnicodeSteps& steps, UnicodeReading& reading) {
  std::string result;
  result.reserve(text.size());
  std::string repaired;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (HasNonAsciiByte(line) && RepairLine(line, steps, repaired)) {
      result += repaired;
      ++reading.lines_repaired;
    } else {
      result += line;
    }
    if (end == text.size()) break;
    result.push_back('\n');
    start = end + 1;
  }
  reading.changed = reading.lines_repaired > 0;
  if (reading.changed) reading.text = std::move(result);
}

bool IsCyrillicLetter(char32_t c) {
  return c >= 0x0400 && c <= 0x04FF;
}

}  // namespace

UnicodeReading ReadUnicodeText(std::string_view utf8) {
  UnicodeReading reading;
  reading.text = std::string(utf8);
  std::vector<std::u32string> words = DrawWords(utf8);
  // Every reading is weighed on the same words: those that are words as the text stands.
  std::erase_if(words, [](const std::u32string& w) { return ScoringWord(w).empty(); });
  reading.sample_size = words.size();
  if (words.empty()) return reading;

  std::vector<SampleReading> finalists = FirstLook(words);
  std::vector<SampleReading> readings;
  readings.push_back(WholeSample({}, words));
  for (const SampleReading& f : finalists) readings.push_back(WholeSample(f.steps, words));
  std::vector<ReadingCandidate> candidates;
  for (const SampleReading& r : readings) candidates.push_back(ToCandidate(r));
  const ReadingChoice choice = ChooseReading(candidates);
  reading.confidence = choice.confidence;
  reading.confirmed_percent = choice.confirmed_percent;
  if (!choice.winner) return reading;
  reading.recognised = true;
  reading.steps = readings[*choice.winner].steps;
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
  if (candidate.sample.empty()) return false;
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
