#include "engine/unicode_choice.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>

#include "engine/confirmation_sample.h"
#include "engine/cyrillic_alphabets.h"
#include "engine/known_word_forms.h"
#include "engine/near_language_words.h"
#include "engine/reading_choice.h"
#include "engine/unicode_line_repair.h"
#include "engine/unicode_reading_rivals.h"
#include "engine/unicode_reading_word_case.h"
#include "engine/unicode_sample_readings.h"
#include "engine/unicode_scoring_words.h"
#include "engine/unicode_words.h"
#include "text/utf8_text.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

// The fewest Russian letters an 8-bit reading of a text that is UTF-8 by chance must give.
constexpr std::size_t kMinEightBitLetters = 3;
// A reading of a short text (fewer Russian letters than this) by a code page, or the 8-bit
// reading of a text that is UTF-8 by chance, proves little: any two or three characters are
// some letters through some code page or chain ("ĎÚ" gave "ДАК"). Such a reading is claimed
// only when the model is clearly sure: its letters score as well as Russian prose does on
// average, where made-up pairs and triples of accented letters score below -3.3 bits.
constexpr std::size_t kShortTextLetters = 6;
constexpr double kSureBitsPerTrigram = -3.2;
// The fewest Russian letters the text as it stands must hold to be taken for Russian.
constexpr std::size_t kMinAsItStandsLetters = 2;
// Above this many bytes a text that is well-formed UTF-8 is not 8-bit by chance.
constexpr std::size_t kChanceUtf8Bytes = 256;
// A text as it stands is not taken for Russian when one word in this many, or more, is
// spelled as no Russian word is (SpelledAsAnotherLanguage): a quoted word or a name in a
// Russian text does not make it foreign, Bulgarian and Belarusian prose reach one in ten.
constexpr std::size_t kWordsPerForeignSpelling = 20;
// The distinct words the weighing of a text meets, a few for each word of its sample: the
// text as it stands, the best few readings, and its lines repaired.
constexpr std::size_t kDistinctWordsPerSampleWord = 4;

bool IsCyrillicLetter(char32_t c) {
  return c >= 0x0400 && c <= 0x04FF;
}

// The text as it stands comes first among readings that only put signs for its letters, or
// capitals for its small letters, where it reads as Russian prose does: a sentence or more
// (the model tells Russian from the nearest languages over a sentence, not over a line),
// scored as Russian is. Ukrainian and Serbian sentences score below -3.7 bits a trigram.
constexpr std::size_t kProseWords = 6;
constexpr double kProseBitsPerTrigram = -3.7;

bool ReadsAsRussianProse(const ReadingCandidate& as_is, const ReadingScore& score) {
  if (as_is.sample.size() < kProseWords || RussianLetters(as_is) < kShortTextLetters) return false;
  return score.bits_per_trigram >= kProseBitsPerTrigram;
}

// The readings after the first whose index `leaves` holds for leave the weighing.
template <typename Leaves>
bool DropReadings(std::vector<SampleReading>& readings, std::vector<ReadingCandidate>& candidates,
                  std::vector<ReadingScore>& scores, Leaves leaves) {
  std::size_t kept = 1;
  for (std::size_t r = 1; r < readings.size(); ++r) {
    if (leaves(r)) continue;
    if (kept != r) {
      readings[kept] = std::move(readings[r]);
      candidates[kept] = std::move(candidates[r]);
      scores[kept] = scores[r];
    }
    ++kept;
  }
  const bool dropped = kept != readings.size();
  readings.resize(kept);
  candidates.resize(kept);
  scores.resize(kept);
  return dropped;
}

// Readings that only turn letters of the text as it stands into signs leave the weighing:
// a sign charged little more than an unlikely letter made them rivals of the text as it
// stands ("…сли" against "Если"), and a repair that does nothing else is never claimed.
void DropReadingsOfSignsForLetters(std::vector<SampleReading>& readings,
                                   std::vector<ReadingCandidate>& candidates,
                                   std::vector<ReadingScore>& scores) {
  DropReadings(readings, candidates, scores,
               [&](std::size_t r) { return OnlySignsForLetters(readings[r], readings.front()); });
}

// Below this many bytes the sample is all of the text.
constexpr std::size_t kWholeSampleBytes = 64 * 1024;

// Readings that put the text right alike are one reading: the careless forms of UTF-8 read
// as Latin-1 and as Windows-1252 guess other letters for the bytes both lost ("трение" and
// "ссение" for "ÑÑение"), but where the guess is unsure the repair keeps what the misreading
// left, and both give the same text. Of such readings only the likeliest stays in the
// weighing, where they split the choice and nothing else settled it. Asked only of a text
// whose sample is all of it.
bool DropReadingsRepairingAlike(std::string_view utf8, std::vector<SampleReading>& readings,
                                std::vector<ReadingCandidate>& candidates,
                                std::vector<ReadingScore>& scores) {
  if (utf8.size() >= kWholeSampleBytes) return false;
  std::vector<std::optional<std::string>> repairs(readings.size());
  for (std::size_t r = 1; r < readings.size(); ++r) {
    if (std::optional<RepairedLines> repaired = RepairLines(utf8, readings[r].steps))
      repairs[r] = std::move(repaired->text);
  }
  std::vector<bool> alike(readings.size(), false);
  for (std::size_t r = 1; r < readings.size(); ++r) {
    for (std::size_t k = 1; k < readings.size() && repairs[r] && !alike[r]; ++k) {
      alike[r] = k != r && repairs[k] == repairs[r] &&
                 (scores[k].choice_bits > scores[r].choice_bits ||
                  (scores[k].choice_bits == scores[r].choice_bits && k < r));
    }
  }
  return DropReadings(readings, candidates, scores, [&](std::size_t r) { return alike[r]; });
}

// The reading changes no word of letters of the text as it stands, only words of signs
// ("€" into "И" or "я", Mac Cyrillic and Windows-1251 read as each other).
bool OnlyLettersForSigns(const SampleReading& reading, const SampleReading& as_is) {
  const auto changes_only_signs = [](const std::vector<std::u32string>& before,
                                     const std::vector<std::u32string>& after) {
    if (before.size() != after.size()) return false;
    for (std::size_t k = 0; k < before.size(); ++k) {
      if (before[k] != after[k] &&
          std::any_of(before[k].begin(), before[k].end(), IsLetterOfSomeScript))
        return false;
    }
    return true;
  };
  return changes_only_signs(as_is.words, reading.words) &&
         changes_only_signs(as_is.dropped, reading.dropped);
}

// Such a reading by a code page read as another is weighed against the letters of the
// words it refuses: the page misreads whole lines, and a line that holds a word the step
// cannot have come from ("Билет", whose "Б" would have been Mac Cyrillic "Ѕ") was not
// misread so. Where no line of the text takes the step (RepairLines refuses it as the
// winner) and it split the choice with the text as it stands, it leaves the weighing.
// Asked only of a text whose sample is all of it, and only when the choice is split.
bool DropSignReadingsNoLineTakes(std::string_view utf8, std::vector<SampleReading>& readings,
                                 std::vector<ReadingCandidate>& candidates,
                                 std::vector<ReadingScore>& scores) {
  if (utf8.size() >= kWholeSampleBytes) return false;
  return DropReadings(readings, candidates, scores, [&](std::size_t k) {
    const SampleReading& r = readings[k];
    const bool code_page = std::all_of(r.steps.begin(), r.steps.end(), [](const UnicodeStep& st) {
      return st.kind == UnicodeStepKind::kCodePageReadAs;
    });
    return code_page && OnlyLettersForSigns(r, readings.front()) &&
           !RepairLines(utf8, r.steps).has_value();
  });
}

bool ClearlySureIfShort(const ReadingCandidate& candidate) {
  if (RussianLetters(candidate) >= kShortTextLetters) return true;
  return ScoreReading(candidate).bits_per_trigram >= kSureBitsPerTrigram;
}

// Spellings no Russian word has that the nearest languages use all the time: the hard sign
// before a letter other than е, ё, ю, я or after the last letter (Bulgarian "съобщение",
// "път", "файлът"), and the endings "ць" and "ыя" (Belarusian "адкрыць", "новыя"). None of
// the 51,000 Russian lines of the message catalogues installed here has one, nor does a
// word of the Russian spelling dictionary. A text as it stands is also spelled so where it
// holds the commonest Bulgarian and Macedonian words, which no Russian text holds ("може",
// "ако", "ги": IsNearLanguageWord); a way back may leave a lost letter out of a word.
bool SpelledAsAnotherLanguage(std::u32string_view word) {
  std::size_t letters = 0;  // in the run of Russian letters that ends at i
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char32_t c = LowerRussian(word[i]);
    if (!IsRussianCodePoint(c)) {
      letters = 0;
      continue;
    }
    ++letters;
    const bool run_ends = i + 1 == word.size() || !IsRussianCodePoint(word[i + 1]);
    const char32_t next = run_ends ? 0 : LowerRussian(word[i + 1]);
    if (c == U'ъ' && letters > 1 && next != U'е' && next != U'ё' && next != U'ю' && next != U'я')
      return true;
    if (run_ends && letters >= 3) {
      const char32_t before = LowerRussian(word[i - 1]);
      if ((before == U'ц' && c == U'ь') || (before == U'ы' && c == U'я')) return true;
    }
  }
  return false;
}

bool SpelledAsAnotherLanguage(const std::vector<std::u32string>& words, bool as_it_stands) {
  const auto foreign = static_cast<std::size_t>(
      std::count_if(words.begin(), words.end(), [&](const std::u32string& w) {
        return SpelledAsAnotherLanguage(std::u32string_view(w)) ||
               (as_it_stands && IsNearLanguageWord(w));
      }));
  return foreign > 0 && foreign * kWordsPerForeignSpelling >= words.size();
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

// Over a few words the letter model says little: a line of the nearest languages in Russian
// letters alone reads as Russian to it ("Затваряне на прозореца"), and a KOI8-R/Windows-1251
// misreading of one small word swaps it for capitals of other letters that may score better
// ("велювс" read back as "ЧЕМАЧУ"). There the word list speaks (MostlyKnownWords), over the
// words the 8-bit readings of a text of a few words are judged by.
static_assert(kFewWordsForList == kProseWords - 1);

// A text written as right text of some alphabet is written so: the letter model, which knows
// Russian alone, cannot tell a right word of another language from a misread Russian one
// ("Џерси" read back as "Перси"). Such a text is not taken for Russian when its letters
// are not all Russian ones. A way back from it is not claimed
// - when it holds letters of another alphabet inside words (Serbian "својство"), or so
//   few at the start of words that they are all the way back rests on (the one capital of
//   "Џерси", or Serbian "је" in a line), unless over a sentence they read back as Russian
//   word forms (OtherCapitalsReadBackAsWords);
// - when the way back only trades capitals and signs for one another between Windows-1251
//   and Mac Cyrillic, which share the small letters, in a text of Russian letters.
constexpr std::size_t kFewOtherLetters = 2;
constexpr std::size_t kFewWords = 2;

enum class WordCase { kSmall, kCapital, kCapitals, kOther };

WordCase CaseOf(const std::u32string& word) {
  std::size_t capitals = 0;
  std::size_t letters = 0;
  bool first_capital = false;
  for (const char32_t c : word) {
    const bool capital = (c >= 0x0400 && c <= 0x042F);
    const bool small = (c >= 0x0430 && c <= 0x045F);
    if (!capital && !small) continue;
    if (letters == 0) first_capital = capital;
    ++letters;
    capitals += capital ? 1 : 0;
  }
  if (capitals == 0) return WordCase::kSmall;
  if (capitals == letters && letters > 1) return WordCase::kCapitals;
  if (capitals == 1 && first_capital) return WordCase::kCapital;
  return WordCase::kOther;
}

// A short reading by a code page is also sure where it puts the case of every word right:
// each word stands in a case no text is written in (a small letter before capitals,
// "оПЮБЮ", what Windows-1251 "Права" read as KOI8-R shows), and reads back as a Russian word
// form of three letters or more in the case of prose ("Права").
bool PutsCaseRight(const std::vector<std::u32string>& as_is,
                   const std::vector<std::u32string>& reading, const ReadingCandidate& candidate) {
  if (as_is.empty() || as_is.size() != reading.size() || candidate.sample.size() != reading.size())
    return false;
  for (std::size_t k = 0; k < as_is.size(); ++k) {
    if (as_is[k].empty() || !(as_is[k][0] >= 0x0430 && as_is[k][0] <= 0x045F)) return false;
    if (CaseOf(as_is[k]) != WordCase::kOther) return false;
    const WordCase after = CaseOf(reading[k]);
    if (after != WordCase::kSmall && after != WordCase::kCapital) return false;
    const std::string& word = candidate.sample[k];
    if (!IsListedWordForm(word)) return false;
  }
  return true;
}

// Every word keeps its case: a code page read as another that moves letters within one
// case gives no sign a right text lacks, only other letters.
bool KeepsCase(const std::vector<std::u32string>& before,
               const std::vector<std::u32string>& after) {
  if (before.size() != after.size()) return false;
  for (std::size_t k = 0; k < before.size(); ++k) {
    if (CaseOf(before[k]) != CaseOf(after[k])) return false;
  }
  return true;
}

// A letter of another alphabet that begins a word or two is a misread Russian capital where
// the way back between Windows-1251 and Mac Cyrillic makes each such word a Russian word
// form, and over a sentence most words of the text are ones, over a line of three words or
// more all of them ("Ѕилет стоит", "ѓде-то", "ѕолучение типов фрагментов": Windows-1251
// "Билет", "Получение" read as Mac Cyrillic, Mac Cyrillic "Где" read as Windows-1251). The
// words of a Macedonian or Serbian sentence are not; one or two words may well be
// ("Џерси", "Џриведите пример").
constexpr std::size_t kFewestWordsForOtherCapitals = 3;

bool AllKnownWords(const ReadingCandidate& reading) {
  return std::all_of(reading.sample.begin(), reading.sample.end(), [](const std::string& word) {
    return !IsCoveredWord(word) || IsListedWordForm(word);
  });
}

bool OtherCapitalsReadBackAsWords(const std::vector<SampleReading>& readings, std::size_t winner,
                                  const ReadingCandidate& candidate) {
  const std::vector<std::u32string>& as_is = readings.front().words;
  const std::vector<std::u32string>& read = readings[winner].words;
  const UnicodeSteps& steps = readings[winner].steps;
  if (as_is.size() < kFewestWordsForOtherCapitals || as_is.size() != read.size() ||
      !std::all_of(steps.begin(), steps.end(), KeepsSmallLetters))
    return false;
  for (std::size_t k = 0; k < as_is.size(); ++k) {
    const OtherLetters other = CountOtherLetters({as_is[k]});
    if (other.first == 0) continue;
    const std::string word = ScoringWord(read[k]);
    if (!IsListedWordForm(word)) return false;
  }
  return as_is.size() >= kProseWords ? MostlyKnownWords(candidate.sample)
                                     : AllKnownWords(candidate);
}

bool UndoesRightText(const std::vector<SampleReading>& readings, std::size_t winner,
                     const ReadingCandidate& candidate, Alphabets as_is) {
  const bool other_letters = as_is != 0 && (as_is & kRussianAlphabet) == 0;
  const UnicodeSteps& steps = readings[winner].steps;
  if (steps.empty() || other_letters) {
    if (!other_letters || steps.empty()) return other_letters;
    const OtherLetters count = CountOtherLetters(readings.front().words);
    return count.inside > 0 || (count.first <= kFewOtherLetters &&
                                !OtherCapitalsReadBackAsWords(readings, winner, candidate));
  }
  if (as_is == 0) return false;
  if (readings.front().words.size() <= kFewWords &&
      KeepsCase(readings.front().words, readings[winner].words))
    return true;
  // Unless the way back holds more of what prose holds than the text as it stands: a lone
  // "¬" and "Ч" are Windows-1251 "В" and "—" read as Mac Cyrillic.
  return std::all_of(steps.begin(), steps.end(), KeepsSmallLetters) &&
         !HoldsMoreProse(readings[winner], readings.front());
}

// Every word of letters that stands small is made capitals throughout.
bool MakesCapitalsOfSmallWords(const std::vector<std::u32string>& as_is,
                               const std::vector<std::u32string>& reading) {
  if (as_is.size() != reading.size()) return false;
  bool any = false;
  for (std::size_t k = 0; k < as_is.size(); ++k) {
    const WordCase before = CaseOf(as_is[k]);
    const WordCase after = CaseOf(reading[k]);
    if (before == WordCase::kSmall && after == WordCase::kSmall && as_is[k] == reading[k]) continue;
    if (before != WordCase::kSmall || after != WordCase::kCapitals) return false;
    any = true;
  }
  return any;
}

// A way back that makes a word written right as it stands into one that is not ("є" read
// back as "№", "франак" as "ЦвСЮСЫ") has misread that word.
bool MarsRightWords(const std::vector<std::u32string>& before,
                    const std::vector<std::u32string>& after) {
  if (before.size() != after.size()) return false;
  for (std::size_t k = 0; k < before.size(); ++k) {
    if (before[k] != after[k] && !IsMalformedWord(before[k]) && IsMalformedWord(after[k]))
      return true;
  }
  return false;
}

// The choice made again without the readings `left_out` (on the scores the first one started
// from): those keep the scores they had, and neither win nor stand as rivals.
void ChooseAgainWithout(const std::vector<bool>& left_out,
                        const std::vector<ReadingCandidate>& candidates,
                        const std::vector<ReadingScore>& scores, ReadingChoice& choice) {
  if (std::find(left_out.begin(), left_out.end(), false) == left_out.end()) return;
  if (std::find(left_out.begin(), left_out.end(), true) == left_out.end()) return;
  ReadingChoice again = ChooseReading(candidates, scores, left_out);
  for (std::size_t r = 0; r < candidates.size(); ++r) {
    if (left_out[r]) again.scores[r] = choice.scores[r];
  }
  choice = std::move(again);
}

// The choice made again without the twins of fewer letters and the parts of other readings,
// which split it.
void ChooseAgainWithoutTwinsOrParts(const std::vector<SampleReading>& readings,
                                    const std::vector<ReadingCandidate>& candidates,
                                    const std::vector<ReadingScore>& scores,
                                    ReadingChoice& choice) {
  std::vector<bool> left_out = TwinsOfFewerLetters(readings, choice);
  const std::vector<bool> parts = PartsOfOtherReadings(readings, choice);
  for (std::size_t r = 0; r < left_out.size(); ++r) left_out[r] = left_out[r] || parts[r];
  ChooseAgainWithout(left_out, candidates, scores, choice);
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

  // The first look, the choice and the line repair weigh many words alike: each once.
  WordFactsMemo facts(kDistinctWordsPerSampleWord * words.size());
  std::vector<SampleReading> finalists = FirstLook(words, &facts);
  std::vector<UnicodeSteps> each(1);  // the text as it stands first
  for (const SampleReading& f : finalists) each.push_back(f.steps);
  for (UnicodeSteps& twin : TwinsToWeigh(each, lone_signs, words)) each.push_back(std::move(twin));
  std::vector<SampleReading> readings = WholeSamples(each, words);
  DropPunctuationPositions(readings);
  ReadLoneSigns(readings, lone_signs);
  CountWordsInDictionaryCase(utf8, readings);
  std::vector<ReadingCandidate> candidates = ToCandidates(readings);
  // Every reading is scored once, for the prose check as for the choice and a choice again.
  std::vector<ReadingScore> scores = ScoreReadings(candidates, &facts);
  const bool as_is_first = std::any_of(readings.begin() + 1, readings.end(),
                                       [&](const SampleReading& r) {
                                         return OnlySignsOrCapitalsForLetters(r, readings.front());
                                       }) &&
                           ReadsAsRussianProse(candidates.front(), scores.front());
  if (as_is_first) DropReadingsOfSignsForLetters(readings, candidates, scores);
  ReadingChoice choice = ChooseReading(candidates, scores);
  if (!choice.winner && DropSignReadingsNoLineTakes(utf8, readings, candidates, scores))
    choice = ChooseReading(candidates, scores);
  if (!choice.winner) ChooseAgainWithoutTwinsOrParts(readings, candidates, scores, choice);
  if (!choice.winner && DropReadingsRepairingAlike(utf8, readings, candidates, scores)) {
    choice = ChooseReading(candidates, scores);
    if (!choice.winner) ChooseAgainWithoutTwinsOrParts(readings, candidates, scores, choice);
  }
  if (choice.winner) {
    // A winner that only undoes part of what another reading undoes would leave the rest of
    // the text misread, and its repair is refused: the choice is made without such readings.
    const std::vector<bool> parts = PartsOfOtherReadings(readings, choice);
    if (parts[*choice.winner]) ChooseAgainWithout(parts, candidates, scores, choice);
  }
  reading.confidence = choice.confidence;
  reading.confirmed_percent = choice.confirmed_percent;
  if (!choice.winner) return reading;
  const Alphabets as_is_alphabets = WellFormedAlphabets(readings.front().words, lone_signs);
  const std::size_t winner = PreferFewerWordsRefused(
      readings,
      PreferMoreWordsUndone(readings, choice, PreferLetters(readings, choice, *choice.winner)));
  if (HasTiedRival(readings, candidates, choice, winner, as_is_first)) return reading;
  if (TwinGivesLoneLetters(readings[winner].steps, words, lone_signs)) return reading;
  // Any character is some letter in some code page: a code page reading that gives a
  // letter or two ("é" read back as "И") proves nothing.
  const bool code_page = std::any_of(
      readings[winner].steps.begin(), readings[winner].steps.end(),
      [](const UnicodeStep& st) { return st.kind == UnicodeStepKind::kCodePageReadAs; });
  if (code_page && RussianLetters(candidates[winner]) < kMinEightBitLetters) return reading;
  if (code_page && !ClearlySureIfShort(candidates[winner]) &&
      !PutsCaseRight(readings.front().words, readings[winner].words, candidates[winner]))
    return reading;
  // Nor does a lone letter as the text stands: CP866 "Её" read as Windows-1251 is "…с",
  // "Фраза" is "”а § ", and "с" and "а" are words.
  if (readings[winner].steps.empty() && RussianLetters(candidates[winner]) < kMinAsItStandsLetters)
    return reading;
  // Bulgarian and Belarusian lines without a letter of their own read as Russian to the
  // model and the word test; as they stand, they are right text in another language. A
  // way back that gives such spellings ("не ёсць" read back as "не Юсць") gives no Russian.
  if (SpelledAsAnotherLanguage(readings[winner].words, readings[winner].steps.empty()))
    return reading;
  if (readings.front().words.size() <= kFewWordsForList &&
      (readings[winner].steps.empty() ||
       MakesCapitalsOfSmallWords(readings.front().words, readings[winner].words)) &&
      !MostlyKnownWords(candidates[winner].sample))
    return reading;
  if (UndoesRightText(readings, winner, candidates[winner], as_is_alphabets) ||
      MarsRightWords(readings.front().words, readings[winner].words))
    return reading;
  reading.recognised = true;
  reading.steps = readings[winner].steps;
  if (reading.steps.empty()) return reading;
  std::optional<RepairedLines> repaired = RepairLines(utf8, reading.steps, &facts);
  // Steps that no line took, or a text they would leave half repaired, are no reading of it;
  // nor are steps whose lines mar words the sample did not show.
  if (!repaired) {
    reading.recognised = false;
    reading.steps.clear();
    return reading;
  }
  reading.changed = true;
  reading.text = std::move(repaired->text);
  reading.lines_repaired = repaired->lines_repaired;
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
  if (RussianLetters(candidate) < kMinEightBitLetters) return false;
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
