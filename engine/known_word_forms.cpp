#include "engine/known_word_forms.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "text/letter_classes.h"

namespace lumar {
namespace {

constexpr Byte kHardSign = 0xFA;
constexpr Byte kCapitalYo = 0xA8;
constexpr Byte kSmallYo = 0xB8;
constexpr Byte kSmallYe = 0xE5;
constexpr Byte kSmallYu = 0xFE;
constexpr Byte kSmallYa = 0xFF;
// А..Я against а..я.
constexpr Byte kCaseDistance = 0x20;

Byte SmallRussian(Byte b) {
  if (b == kCapitalYo) return kSmallYo;
  return IsUpperLetter(b) ? static_cast<Byte>(b + kCaseDistance) : b;
}

bool IsCapital(Byte b) {
  return IsUpperLetter(b) || IsOtherCyrillicCapital(b);
}

// Russian writes "ъ" only before е, ё, ю, я.
bool HardSignFitsBefore(Byte next) {
  const Byte small = SmallRussian(next);
  return small == kSmallYe || small == kSmallYo || small == kSmallYu || small == kSmallYa;
}

// Kept in step with scripts/train_russian_model.py, which builds the tables.
constexpr std::size_t kMaxLetters = 9;
constexpr int kTableBits = 22;
constexpr int kHashes = 6;
// Longer words, up to the longest a sample holds whole, are known by their first and last
// letters: a form of the list begins with the same kLongHeadLetters letters and one ends
// with the same kLongTailLetters letters. Over ten letters the two overlap or nearly meet,
// so a reading one letter off a word mostly fails one of them, in an eighth of the space a
// list of whole forms takes.
constexpr std::size_t kMaxLongLetters = kKnownWordMaxLetters;
constexpr std::size_t kLongHeadLetters = 8;
constexpr std::size_t kLongTailLetters = 6;
constexpr int kLongTableBits = 20;
constexpr int kLongHashes = 5;
constexpr char kHeadMark = '<';
constexpr char kTailMark = '>';

constexpr int kCommonTableBits = 16;
constexpr int kCommonHashes = 7;

constexpr std::uint64_t kTable[(std::size_t{1} << kTableBits) / 64] = {
#include "engine/known_word_forms_table.inc"
};

constexpr std::uint64_t kCommonTable[(std::size_t{1} << kCommonTableBits) / 64] = {
#include "engine/common_word_forms_table.inc"
};

constexpr std::uint64_t kLongTable[(std::size_t{1} << kLongTableBits) / 64] = {
#include "engine/known_long_word_forms_table.inc"
};

// A Bloom filter lookup: FNV-1a over the key (after the mark, if any), split into two
// halves for double hashing.
template <int kBits, int kHashCount, std::size_t kWords>
bool InFilter(const std::uint64_t (&table)[kWords], std::string_view key, char mark = 0) {
  std::uint64_t h = 14695981039346656037ull;
  if (mark != 0) h = (h ^ static_cast<Byte>(mark)) * 1099511628211ull;
  for (const char c : key) h = (h ^ static_cast<Byte>(c)) * 1099511628211ull;
  const std::uint64_t first = h & 0xFFFFFFFFu;
  const std::uint64_t step = (h >> 32) | 1u;
  constexpr std::uint64_t kMask = (std::uint64_t{1} << kBits) - 1;
  for (int i = 0; i < kHashCount; ++i) {
    const std::uint64_t bit = (first + static_cast<std::uint64_t>(i) * step) & kMask;
    if ((table[bit / 64] >> (bit % 64) & 1u) == 0) return false;
  }
  return true;
}

bool InTable(std::string_view folded) {
  if (folded.size() <= kMaxLetters) return InFilter<kTableBits, kHashes>(kTable, folded);
  return InFilter<kLongTableBits, kLongHashes>(kLongTable, folded.substr(0, kLongHeadLetters),
                                               kHeadMark) &&
         InFilter<kLongTableBits, kLongHashes>(
             kLongTable, folded.substr(folded.size() - kLongTailLetters), kTailMark);
}

// A word in the tables' form: small letters, "е" for "ё".
struct Folded {
  std::array<char, kMaxLongLetters> letters{};
  std::size_t size = 0;
  std::string_view View() const { return {letters.data(), size}; }
};

// False for a word of anything but Russian letters (look-alike Latin ones repaired) or
// longer than the tables hold.
bool Fold(std::string_view word1251, Folded& folded) {
  if (word1251.empty() || word1251.size() > kMaxLongLetters) return false;
  for (std::size_t i = 0; i < word1251.size(); ++i) {
    Byte b = RepairLookAlike(static_cast<Byte>(word1251[i]));
    if (!IsRussianLetter(b)) return false;
    b = SmallRussian(b);
    folded.letters[i] = static_cast<char>(b == kSmallYo ? kSmallYe : b);
  }
  folded.size = word1251.size();
  return true;
}

}  // namespace

namespace {

// What MayBeWordOfAnotherLanguage and WrittenAsAnotherLanguage tell of a word.
struct ForeignLook {
  bool word_case = false;  // Cyrillic letters alone, small, capitalised or capitals
  bool foreign = false;    // a letter or a hard sign Russian never writes so
};

ForeignLook LookOf(std::string_view word) {
  ForeignLook look;
  std::size_t upper = 0;
  bool upper_after_lower = false;
  bool lower_seen = false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto b = static_cast<Byte>(word[i]);
    const bool other = IsOtherCyrillicLetter(b);
    if (!other && !IsRussianLetter(b)) return {};
    if (other) look.foreign = true;
    if (SmallRussian(b) == kHardSign &&
        (i + 1 == word.size() || !HardSignFitsBefore(static_cast<Byte>(word[i + 1]))))
      look.foreign = true;
    if (IsCapital(b)) {
      ++upper;
      if (lower_seen) upper_after_lower = true;
    } else {
      lower_seen = true;
    }
  }
  look.word_case = !word.empty() && !upper_after_lower && (upper <= 1 || upper == word.size());
  return look;
}

}  // namespace

bool MayBeWordOfAnotherLanguage(std::string_view word) {
  const ForeignLook look = LookOf(word);
  const bool unknown = IsWordFormCovered(word.size()) && !IsKnownWordForm(word);
  return look.word_case && (look.foreign || unknown);
}

bool WrittenAsAnotherLanguage(std::string_view word) {
  const ForeignLook look = LookOf(word);
  return look.word_case && look.foreign;
}

bool IsKnownWordForm(std::string_view word1251) {
  Folded folded;
  return Fold(word1251, folded) && InTable(folded.View());
}

bool IsCommonWordForm(std::string_view word1251) {
  Folded folded;
  return Fold(word1251, folded) &&
         InFilter<kCommonTableBits, kCommonHashes>(kCommonTable, folded.View());
}

bool IsWordFormCovered(std::size_t letters) {
  return letters <= kMaxLongLetters;
}

bool IsListedWordForm(std::string_view word1251) {
  return word1251.size() >= kKnownWordMinLetters && IsKnownWordForm(word1251);
}

bool IsCoveredWord(std::string_view word1251) {
  return word1251.size() >= kKnownWordMinLetters && IsWordFormCovered(word1251.size()) &&
         std::all_of(word1251.begin(), word1251.end(),
                     [](char c) { return IsRussianLetter(static_cast<Byte>(c)); });
}

bool MostlyKnownWords(const std::vector<std::string>& words1251) {
  std::size_t covered = 0;
  std::size_t known = 0;
  for (const std::string& word : words1251) {
    if (!IsCoveredWord(word)) continue;
    ++covered;
    known += IsListedWordForm(word) ? 1 : 0;
  }
  return 2 * known >= covered;
}

}  // namespace lumar
