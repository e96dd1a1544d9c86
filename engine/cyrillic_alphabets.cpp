#include "engine/cyrillic_alphabets.h"

#include <algorithm>
#include <array>

namespace lumar {
namespace {

enum : Alphabets {
  kUkrainian = 1 << 1,
  kBelarusian = 1 << 2,
  kBulgarian = 1 << 3,
  kSerbian = 1 << 4,
  kMacedonian = 1 << 5,
  kKazakh = 1 << 6,
  kAll = 0x7F,
};

constexpr bool CapitalOfTable(char32_t c) {
  return (c >= 0x0400 && c <= 0x042F) || (c >= 0x048A && c <= 0x04BF && c % 2 == 0) ||
         (c >= 0x04D0 && c <= 0x04FF && c % 2 == 0);
}

constexpr bool SmallOfTable(char32_t c) {
  return (c >= 0x0430 && c <= 0x045F) || (c >= 0x048B && c <= 0x04BF && c % 2 == 1) ||
         (c >= 0x04D1 && c <= 0x04FF && c % 2 == 1);
}

constexpr char32_t SmallOf(char32_t c) {
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
  if (CapitalOfTable(c)) return c + 1;
  return c;
}

// The alphabets that hold the small letter `c`.
constexpr Alphabets AlphabetsOf(char32_t c) {
  switch (c) {
    case U'и':
      return kAll & ~kBelarusian;
    case U'й':
    case U'ь':
    case U'ю':
    case U'я':
      return kRussianAlphabet | kUkrainian | kBelarusian | kBulgarian | kKazakh;
    case U'щ':
      return kRussianAlphabet | kUkrainian | kBulgarian | kKazakh;
    case U'ъ':
      return kRussianAlphabet | kBulgarian | kKazakh;
    case U'ы':
    case U'э':
    case U'ё':
      return kRussianAlphabet | kBelarusian | kKazakh;
    case U'ђ':
    case U'ћ':
      return kSerbian;
    case U'ѓ':
    case U'ѕ':
    case U'ќ':
      return kMacedonian;
    case U'ј':
    case U'љ':
    case U'њ':
    case U'џ':
      return kSerbian | kMacedonian;
    case U'є':
    case U'ї':
      return kUkrainian;
    case U'і':
      return kUkrainian | kBelarusian | kKazakh;
    case U'ў':
      return kBelarusian;
    case U'ґ':
      return kUkrainian | kBelarusian;
    case U'ғ':
    case U'қ':
    case U'ң':
    case U'ү':
    case U'ұ':
    case U'һ':
    case U'ә':
    case U'ө':
      return kKazakh;
    default:
      break;
  }
  return c >= U'а' && c <= U'я' ? kAll : 0;
}

// What the words are checked for, letter by letter, for the code points U+0400..U+04FF
// (outside them no Cyrillic letter): a table made at compile time from the rules above.
struct CyrillicFacts {
  bool capital = false;
  bool small = false;
  Alphabets alphabets = 0;  // of the letter's small form
};

constexpr std::array<CyrillicFacts, 0x100> kCyrillicFacts = [] {
  std::array<CyrillicFacts, 0x100> all{};
  for (char32_t c = 0x0400; c < 0x0500; ++c) {
    CyrillicFacts& f = all[c - 0x0400];
    f.capital = CapitalOfTable(c);
    f.small = SmallOfTable(c);
    if (f.capital || f.small) f.alphabets = AlphabetsOf(SmallOf(c));
  }
  return all;
}();

constexpr CyrillicFacts kNoCyrillicLetter{};

constexpr const CyrillicFacts& FactsOf(char32_t c) {
  return c - 0x0400 < 0x100 ? kCyrillicFacts[c - 0x0400] : kNoCyrillicLetter;
}

constexpr bool IsCyrillicCapital(char32_t c) {
  return FactsOf(c).capital;
}

constexpr bool IsCyrillicLetter(char32_t c) {
  const CyrillicFacts& f = FactsOf(c);
  return f.capital || f.small;
}

// The alphabets that hold the letter `c` (of either case).
constexpr Alphabets LetterAlphabets(char32_t c) {
  return FactsOf(c).alphabets;
}

constexpr bool IsLatinLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7);
}

// Signs prose puts before a word, after it, and between two of its letters. A dash may
// follow a word; one before it is what Mac Cyrillic misread as Windows-1251 makes of "С".
constexpr bool IsDash(char32_t c) {
  return c == U'—' || c == U'–';
}
constexpr bool IsOpening(char32_t c) {
  return c == U'«' || c == U'„' || c == U'“' || c == U'‘' || c == U'‚' || c == U'‹' || c == U'№';
}
constexpr bool IsClosing(char32_t c) {
  return IsDash(c) || c == U'»' || c == U'”' || c == U'“' || c == U'’' || c == U'›' || c == U'…';
}
constexpr bool IsInner(char32_t c) {
  return c == U'’' || c == U'ʼ' || c == 0x0301;
}

enum class WordForm { kNoCyrillic, kWellFormed, kMalformed };

// `alphabets` gains the letters' alphabets of a well-formed word.
// Letters in the case of a word: all small, all capitals, a capital before small ones, or
// such words run together as names are written ("МойОфис", "ВКонтакте"). A capital alone
// after small letters ("длЯ") or inside a word that begins small ("объЮм"), and small
// letters among capitals, are what a wrong code page leaves.
bool InWordCase(std::u32string_view run) {
  // A lambda, not the function itself, so that the test is inlined for every letter.
  const auto capital = [](char32_t c) { return IsCyrillicCapital(c); };
  if (std::all_of(run.begin(), run.end(), capital)) return true;
  if (!capital(run.front())) return std::none_of(run.begin(), run.end(), capital);
  // One capital may stand before the first word: "ВКонтакте".
  std::size_t i = run.size() > 1 && IsCyrillicCapital(run[1]) ? 1 : 0;
  while (i < run.size()) {
    if (!IsCyrillicCapital(run[i++])) return false;
    const std::size_t small_begin = i;
    while (i < run.size() && !IsCyrillicCapital(run[i])) ++i;
    if (i == small_begin) return false;
  }
  return true;
}

// `alphabets` keeps only the alphabets of a well-formed word's letters.
WordForm FormOf(std::u32string_view word, Alphabets& alphabets) {
  // Signs alone ("€", "—") are no word.
  const auto letter = [](char32_t c) { return IsCyrillicLetter(c) || IsLatinLetter(c); };
  if (std::none_of(word.begin(), word.end(), letter)) return WordForm::kNoCyrillic;
  std::size_t begin = 0;
  std::size_t end = word.size();
  while (begin < end && IsOpening(word[begin])) ++begin;
  while (end > begin && IsClosing(word[end - 1])) --end;
  Alphabets held = kAll;
  bool cyrillic = false;
  bool latin_before = false;
  for (std::size_t i = begin; i < end;) {
    const char32_t c = word[i];
    if (IsLatinLetter(c)) {
      latin_before = true;
      ++i;
      continue;
    }
    if (IsInner(c) && i > begin && i + 1 < end && letter(word[i - 1]) && letter(word[i + 1])) {
      ++i;
      continue;
    }
    if (!IsCyrillicLetter(c)) return WordForm::kMalformed;
    const std::size_t run_begin = i;
    while (i < end && IsCyrillicLetter(word[i])) held &= LetterAlphabets(word[i++]);
    const std::u32string_view run = word.substr(run_begin, i - run_begin);
    // A Russian word glued to a Latin one is how placeholders are written ("файлаNULL");
    // a lone Cyrillic letter among Latin ones is a misread sign.
    const bool latin_after = i < end && IsLatinLetter(word[i]);
    if (run.size() == 1 && (latin_before || latin_after)) return WordForm::kMalformed;
    if (!InWordCase(run)) return WordForm::kMalformed;
    cyrillic = true;
  }
  if (!cyrillic) return WordForm::kNoCyrillic;
  if (held == 0) return WordForm::kMalformed;
  alphabets &= held;
  return WordForm::kWellFormed;
}

// Quotes that open in a text are closed in it: "«" or "„" before a word whose closing
// mark never comes is what Mac Cyrillic misread as Windows-1251 makes of "З" and "Д".
bool QuotesPair(const std::vector<std::u32string>& words,
                const std::vector<std::u32string>& signs) {
  int guillemets = 0;
  int low = 0;
  int single_low = 0;
  int double_high = 0;
  int single_high = 0;
  int closing = 0;
  int single_closing = 0;
  for (const auto* list : {&words, &signs}) {
    for (const std::u32string& word : *list) {
      for (const char32_t c : word) {
        // Every quote but the guillemets lies in U+2018..U+201E: a letter passes at once.
        if ((c < U'‘' || c > U'„') && c != U'«' && c != U'»') continue;
        guillemets += c == U'«' ? 1 : c == U'»' ? -1 : 0;
        low += c == U'„' ? 1 : 0;
        single_low += c == U'‚' ? 1 : 0;
        double_high += c == U'“' ? 1 : 0;
        single_high += c == U'‘' ? 1 : 0;
        closing += c == U'”' ? 1 : 0;
        single_closing += c == U'’' ? 1 : 0;
      }
    }
  }
  // "„…“" and "“…”" in Russian and English use; the single ones alike.
  return guillemets == 0 && low + closing >= double_high && double_high + closing >= low &&
         single_low + single_closing >= single_high && single_high + single_closing >= single_low;
}

}  // namespace

bool IsOpeningSign(char32_t c) {
  return IsOpening(c);
}

bool IsClosingSign(char32_t c) {
  return IsClosing(c);
}

Alphabets WellFormedAlphabets(const std::vector<std::u32string>& words,
                              const std::vector<std::u32string>& signs) {
  if (!QuotesPair(words, signs)) return 0;
  Alphabets alphabets = kAll;
  bool any = false;
  for (const std::u32string& word : words) {
    const WordForm form = FormOf(word, alphabets);
    if (form == WordForm::kMalformed) return 0;
    any = any || form == WordForm::kWellFormed;
  }
  return any ? alphabets : 0;
}

OtherLetters CountOtherLetters(const std::vector<std::u32string>& words) {
  OtherLetters count;
  for (const std::u32string& word : words) {
    bool first = true;
    for (const char32_t c : word) {
      if (!IsCyrillicLetter(c)) continue;
      if ((LetterAlphabets(c) & kRussianAlphabet) == 0) ++(first ? count.first : count.inside);
      first = false;
    }
  }
  return count;
}

bool IsMalformedWord(std::u32string_view word) {
  Alphabets alphabets = kAll;
  return FormOf(word, alphabets) == WordForm::kMalformed;
}

}  // namespace lumar
