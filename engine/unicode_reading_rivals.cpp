#include "engine/unicode_reading_rivals.h"

#include <algorithm>

#include "engine/cyrillic_alphabets.h"
#include "engine/known_word_forms.h"
#include "engine/unicode_scoring_words.h"
#include "engine/unicode_words.h"

namespace lumar {
namespace {

// Up to this many words the twins of every reading are weighed, and a twin takes another's
// place only where its words are Russian word forms: over a few words the first look drops
// a twin that pays for a capital where the other has a sign ("Фраза" against "‘раза"), and
// the letter model alone cannot tell the two.
constexpr std::size_t kFewTwinWords = 5;

// A reading of other characters this near the winner (model bits over the whole sample) is
// not told apart from it.
constexpr double kTiedRivalBits = 2.0;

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

// How the words of a reading differ from the same words as the text stands.
struct WordChanges {
  std::size_t letters_to_signs = 0;  // a letter became a sign ("Если" to "…сли")
  std::size_t capitals_made = 0;  // a small letter became its capital ("языка", "Языка")
  std::size_t smalls_made = 0;    // a capital became its small letter
  std::size_t others = 0;
};

void CountChanges(const std::vector<std::u32string>& reading,
                  const std::vector<std::u32string>& as_is, WordChanges& changes) {
  if (reading.size() != as_is.size()) {
    ++changes.others;
    return;
  }
  for (std::size_t k = 0; k < reading.size(); ++k) {
    const std::u32string& a = reading[k];
    const std::u32string& b = as_is[k];
    if (a.size() != b.size()) {
      changes.others += a == b ? 0 : 1;
      continue;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      if (IsLetterOfSomeScript(b[i]) && !IsLetterOfSomeScript(a[i])) {
        ++changes.letters_to_signs;
      } else if (LowerRussian(a[i]) == b[i]) {
        ++changes.capitals_made;
      } else if (LowerRussian(b[i]) == a[i]) {
        ++changes.smalls_made;
      } else {
        ++changes.others;
      }
    }
  }
}

WordChanges ChangesFromAsIs(const SampleReading& reading, const SampleReading& as_is) {
  WordChanges changes;
  CountChanges(reading.words, as_is.words, changes);
  CountChanges(reading.dropped, as_is.dropped, changes);
  CountChanges(reading.lone, as_is.lone, changes);
  return changes;
}

}  // namespace

bool OnlySignsOrCapitalsForLetters(const SampleReading& reading, const SampleReading& as_is) {
  if (reading.steps.empty()) return false;
  const WordChanges changes = ChangesFromAsIs(reading, as_is);
  return changes.others == 0 && changes.smalls_made == 0 &&
         (changes.letters_to_signs > 0 || changes.capitals_made > 0);
}

bool OnlySignsForLetters(const SampleReading& reading, const SampleReading& as_is) {
  if (reading.steps.empty()) return false;
  const WordChanges changes = ChangesFromAsIs(reading, as_is);
  return changes.others == 0 && changes.capitals_made == 0 && changes.smalls_made == 0 &&
         changes.letters_to_signs > 0;
}

namespace {

// A word that stands between words as prose writes one there: a dash, a quote, "№", or a
// Russian word of one letter.
bool LoneAsProse(const std::u32string& word) {
  return word.size() == 1 && (StandsAloneInProse(word[0]) || IsOneLetterWord(word[0]));
}

// What the places of a reading's words hold that prose holds there: Russian letters joined
// to another Russian letter, signs where prose puts them (an opening quote before a word's
// letters, a closing one after something), and words of one character that prose writes
// alone (the text's lone signs and the words a reading reads as signs, which the weighing
// leaves out). Twins between Windows-1251 and Mac Cyrillic trade capitals for signs place
// for place: a twin gains by its letter only where the other has a sign out of place
// ("”кажите" against "Укажите", "‚ данный" against "В данный"), not where that sign closes
// what stands before it ("%s»не" against "%sИне") or where the letter joins no Russian
// letter ("P“" against "PУ"). A quote opened and never closed is no sign of prose ("«имой"
// against "Зимой").
std::size_t PlacesAsProse(const SampleReading& reading) {
  std::size_t places = 0;
  std::size_t opening = 0;
  std::size_t closing = 0;
  const auto letter = [](char32_t c) { return IsRussianCodePoint(c); };
  for (const std::u32string& w : reading.words) {
    for (std::size_t i = 0; i < w.size(); ++i) {
      const char32_t c = w[i];
      if (letter(c)) {
        places += (i > 0 && letter(w[i - 1])) || (i + 1 < w.size() && letter(w[i + 1])) ? 1 : 0;
      } else if (IsOpeningSign(c) && i + 1 < w.size() && letter(w[i + 1]) &&
                 (i == 0 || !letter(w[i - 1]))) {
        ++opening;
      } else if (IsClosingSign(c) && i > 0) {
        ++closing;
      }
    }
  }
  for (const auto* alone : {&reading.dropped, &reading.lone})
    places += static_cast<std::size_t>(std::count_if(alone->begin(), alone->end(), LoneAsProse));
  return places + closing + std::min(opening, closing);
}

// Russian word forms among the words `reading` reads otherwise than `other`.
std::size_t KnownFormsWhereOther(const SampleReading& reading, const SampleReading& other) {
  if (reading.words.size() != other.words.size()) return 0;
  std::size_t known = 0;
  std::string word;  // its room reused from word to word
  for (std::size_t k = 0; k < reading.words.size(); ++k) {
    if (reading.words[k] == other.words[k]) continue;
    ScoringWordInto(reading.words[k], {}, word);
    known += IsListedWordForm(word) ? 1 : 0;
  }
  return known;
}

// Whether the twin `k` of `other` may take its place for its letters: it scores near
// enough, and its letters where `other` has signs make no word of mixed case and glue no
// letter to a sign ("«Ёлки" read as "ЗЭлки", "молчишь?»" as "молчишь?И": no letters of
// prose).
bool MayTakeTwinsPlace(const std::vector<SampleReading>& readings, const ReadingChoice& choice,
                       std::size_t k, std::size_t other) {
  if (k == other || !AreTwins(readings[k].steps, readings[other].steps)) return false;
  if (choice.scores[k].choice_bits < choice.scores[other].choice_bits - kTwinMarginBits)
    return false;
  const auto misshapen = [&](std::size_t r) {
    return choice.scores[r].mixed_words + choice.scores[r].broken_words;
  };
  if (misshapen(k) > misshapen(other)) return false;
  // Over a few words a letter for a sign proves little ("…если" is no misread "Еесли"):
  // every word the twin reads otherwise that the word list covers must be a Russian word
  // form.
  if (readings[k].words.size() > kFewTwinWords ||
      readings[k].words.size() != readings[other].words.size())
    return true;
  for (std::size_t w = 0; w < readings[k].words.size(); ++w) {
    if (readings[k].words[w] == readings[other].words[w]) continue;
    const std::string word = ScoringWord(readings[k].words[w]);
    if (word.size() >= kKnownWordMinLetters && IsWordFormCovered(word.size()) &&
        !IsKnownWordForm(word))
      return false;
  }
  return true;
}

}  // namespace

bool HoldsMoreProse(const SampleReading& reading, const SampleReading& other) {
  const std::size_t places = PlacesAsProse(reading);
  const std::size_t other_places = PlacesAsProse(other);
  const std::size_t known = KnownFormsWhereOther(reading, other);
  const std::size_t other_known = KnownFormsWhereOther(other, reading);
  // Over a few words the word list comes first: a sign at a word's edge is one place of a
  // few ("…если" against "Еесли").
  if (reading.words.size() <= kFewTwinWords && known != other_known) return known > other_known;
  if (places != other_places) return places > other_places;
  if (known != other_known) return known > other_known;
  return reading.words_in_dictionary_case > other.words_in_dictionary_case;
}

namespace {

// A word of `sample` read by `steps` holds a sign that is no ASCII: what a twin may read as
// a letter.
bool HoldsSign(const UnicodeSteps& steps, const std::vector<std::u32string>& sample) {
  std::u32string out;
  for (const std::u32string& word : sample) {
    std::u32string read = word;
    for (const UnicodeStep& step : steps) {
      if (UndoStepOnWord(step, read, nullptr, LostLetters::kLikeliest, out) == WordUndo::kUndone)
        read = out;
    }
    if (std::any_of(read.begin(), read.end(),
                    [](char32_t c) { return c >= 0x80 && !IsLetterOfSomeScript(c); }))
      return true;
  }
  return false;
}

}  // namespace

std::vector<UnicodeSteps> TwinsToWeigh(const std::vector<UnicodeSteps>& each,
                                       const std::vector<std::u32string>& lone_signs,
                                       const std::vector<std::u32string>& sample) {
  const std::size_t words = sample.size();
  std::vector<UnicodeSteps> twins;
  const auto prose_read = [&](const UnicodeSteps& steps, const std::u32string& sign) {
    const char32_t read = sign.size() == 1 ? LoneSignRead(steps, sign) : 0;
    return read != 0 && LoneAsProse(std::u32string(1, read));
  };
  for (const UnicodeSteps& steps : each) {
    for (const UnicodeStep& twin_step : TwinSteps(steps)) {
      const UnicodeSteps twin{twin_step};
      if (std::find(each.begin(), each.end(), twin) != each.end() ||
          std::find(twins.begin(), twins.end(), twin) != twins.end())
        continue;
      if ((words <= kFewTwinWords && HoldsSign(steps, sample)) ||
          std::any_of(lone_signs.begin(), lone_signs.end(), [&](const std::u32string& sign) {
            return prose_read(twin, sign) && !prose_read(steps, sign);
          }))
        twins.push_back(twin);
    }
  }
  return twins;
}

void ReadLoneSigns(std::vector<SampleReading>& readings,
                   const std::vector<std::u32string>& lone_signs) {
  for (SampleReading& r : readings) {
    r.lone.clear();
    for (const std::u32string& sign : lone_signs) {
      if (sign.size() != 1) {
        r.lone.push_back(sign);
        continue;
      }
      const char32_t read = LoneSignRead(r.steps, sign);
      r.lone.push_back(read != 0 ? std::u32string(1, read) : sign);
    }
  }
}

namespace {

// Whether the text as it stands may take a twin's place.
enum class AsIs { kMayTakePlaces, kTakesNoPlace };

// Who takes `r`'s place for letters where it has signs: of its twins that may take it, the
// one that holds the most of prose, where that holds more than `r`; `r` itself otherwise.
// The one comparison of twins, whether `r` won (PreferLetters), stands as a rival of the
// winner (HasTiedRival) or leaves the weighing (TwinsOfFewerLetters).
std::size_t TwinInPlaceOf(const std::vector<SampleReading>& readings, const ReadingChoice& choice,
                          std::size_t r, AsIs as_is) {
  std::size_t best = r;
  for (std::size_t k = as_is == AsIs::kMayTakePlaces ? 0 : 1; k < readings.size(); ++k) {
    if (MayTakeTwinsPlace(readings, choice, k, r) && HoldsMoreProse(readings[k], readings[best]))
      best = k;
  }
  return best;
}

}  // namespace

std::size_t PreferLetters(const std::vector<SampleReading>& readings, const ReadingChoice& choice,
                          std::size_t winner) {
  return TwinInPlaceOf(readings, choice, winner, AsIs::kMayTakePlaces);
}

std::vector<bool> TwinsOfFewerLetters(const std::vector<SampleReading>& readings,
                                      const ReadingChoice& choice) {
  std::vector<bool> out(readings.size(), false);
  // The text as it stands takes no twin's place here: over a line or two the nearest
  // languages read as Russian too (DropReadingsOfSignsForLetters weighs it on prose).
  for (std::size_t r = 0; r < readings.size(); ++r)
    out[r] = TwinInPlaceOf(readings, choice, r, AsIs::kTakesNoPlace) != r;
  return out;
}

namespace {

// Every word that `part` reads otherwise than `whole` is one its steps could not take: it
// stands as it came because it holds a character `part` never makes ("Ÿ", which Latin-1
// lacks and Windows-1252 reads back as Mac Cyrillic "Я").
bool DiffersOnlyWhereRefused(const SampleReading& part, const SampleReading& whole) {
  if (part.dropped != whole.dropped || part.open.size() != part.words.size()) return false;
  for (std::size_t k = 0; k < part.words.size(); ++k) {
    if (part.words[k] != whole.words[k] && part.open[k]) return false;
  }
  return true;
}

}  // namespace

std::vector<bool> PartsOfOtherReadings(const std::vector<SampleReading>& readings,
                                       const ReadingChoice& choice) {
  std::vector<bool> out(readings.size(), false);
  for (std::size_t r = 1; r < readings.size(); ++r) {
    for (std::size_t k = 1; k < readings.size() && !out[r]; ++k) {
      if (k == r || readings[k].steps.size() != readings[r].steps.size()) continue;
      if (readings[k].words == readings[r].words && readings[k].dropped == readings[r].dropped)
        continue;
      if (!UndoesPartOf(readings[r], readings[k], readings.front())) continue;
      out[r] = choice.scores[k].bits >= choice.scores[r].bits ||
               DiffersOnlyWhereRefused(readings[r], readings[k]);
    }
  }
  return out;
}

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
    if (undone(r) > undone(best) && !HoldsMoreProse(readings[best], readings[r])) best = r;
  }
  return best;
}

std::size_t PreferFewerWordsRefused(const std::vector<SampleReading>& readings,
                                    std::size_t winner) {
  const auto refused = [&](std::size_t r) {
    return static_cast<std::size_t>(
        std::count(readings[r].open.begin(), readings[r].open.end(), false));
  };
  std::size_t best = winner;
  for (std::size_t r = 1; r < readings.size(); ++r) {
    if (r == best || readings[r].steps.size() != readings[best].steps.size()) continue;
    if (readings[r].words != readings[best].words || readings[r].dropped != readings[best].dropped)
      continue;
    if (refused(r) < refused(best)) best = r;
  }
  return best;
}

bool HasTiedRival(const std::vector<SampleReading>& readings,
                  const std::vector<ReadingCandidate>& candidates, const ReadingChoice& choice,
                  std::size_t winner, bool as_is_first) {
  const ReadingScore& best = choice.scores[winner];
  const std::size_t letters = RussianLetters(candidates[winner]);
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (k == winner || (readings[k].words == readings[winner].words &&
                        readings[k].dropped == readings[winner].dropped))
      continue;
    if (k != 0 && UndoesPartOf(readings[k], readings[winner], readings[0])) continue;
    // Among readings that differ only in case the text as it stands comes first, where the
    // rival only makes capitals of its small letters ("для Языка" against "для языка"):
    // most letters of prose are small. A capital of the text as it stands that the rival
    // makes small ("название Языка", Mac Cyrillic read as Windows-1251) may be the misreading.
    if (winner == 0 && as_is_first) {
      const WordChanges changes = ChangesFromAsIs(readings[k], readings[0]);
      if (changes.others == 0 && changes.letters_to_signs == 0 && changes.smalls_made == 0)
        continue;
    }
    // A twin whose place the winner takes, for its letters where the twin has signs, lost to
    // the winner on that ground; so did a reading of the same words whose lone signs and
    // dropped words hold less of prose ("‚" and "С" against "В" and "—").
    if (TwinInPlaceOf(readings, choice, k, AsIs::kMayTakePlaces) == winner ||
        (readings[k].words == readings[winner].words &&
         HoldsMoreProse(readings[winner], readings[k])))
      continue;
    // So did a reading that reads the sample as such a twin does, through another step of
    // the same letters (Windows-1251 read as Latin-1 beside Windows-1251 read as
    // Windows-1252, against Mac Cyrillic read as Windows-1252).
    const auto reads_as = [&](std::size_t j) {
      return j != k && readings[j].words == readings[k].words &&
             readings[j].dropped == readings[k].dropped && readings[j].lone == readings[k].lone &&
             TwinInPlaceOf(readings, choice, j, AsIs::kMayTakePlaces) == winner;
    };
    bool beaten_alike = false;
    for (std::size_t j = 0; j < readings.size() && !beaten_alike; ++j) beaten_alike = reads_as(j);
    if (beaten_alike) continue;
    const ReadingScore& rival = choice.scores[k];
    if (rival.bits < best.bits - kTiedRivalBits || rival.flawed_words > best.flawed_words) continue;
    if (RussianLetters(candidates[k]) < letters) continue;
    return true;
  }
  return false;
}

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

}  // namespace lumar
