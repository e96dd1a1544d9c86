#include "engine/known_word_forms.h"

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

// Kept in step with scripts/train_russian_model.py, which builds the table.
constexpr std::size_t kMaxLetters = 9;
constexpr int kTableBits = 22;
constexpr int kHashes = 6;

constexpr std::uint64_t kTable[(std::size_t{1} << kTableBits) / 64] = {
#include "engine/known_word_forms_table.inc"
};

bool InTable(std::string_view folded) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : folded) h = (h ^ static_cast<Byte>(c)) * 1099511628211ull;
  const std::uint64_t first = h & 0xFFFFFFFFu;
  const std::uint64_t step = (h >> 32) | 1u;
  constexpr std::uint64_t kMask = (std::uint64_t{1} << kTableBits) - 1;
  for (int i = 0; i < kHashes; ++i) {
    const std::uint64_t bit = (first + static_cast<std::uint64_t>(i) * step) & kMask;
    if ((kTable[bit / 64] >> (bit % 64) & 1u) == 0) return false;
  }
  return true;
}

}  // namespace

bool MayBeWordOfAnotherLanguage(std::string_view word) {
  bool foreign = false;
  std::size_t upper = 0;
  bool upper_after_lower = false;
  bool lower_seen = false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto b = static_cast<Byte>(word[i]);
    const bool other = IsOtherCyrillicLetter(b);
    if (!other && !IsRussianLetter(b)) return false;
    if (other) foreign = true;
    if (SmallRussian(b) == kHardSign &&
        (i + 1 == word.size() || !HardSignFitsBefore(static_cast<Byte>(word[i + 1]))))
      foreign = true;
    if (IsCapital(b)) {
      ++upper;
      if (lower_seen) upper_after_lower = true;
    } else {
      lower_seen = true;
    }
  }
  const bool word_case = !upper_after_lower && (upper <= 1 || upper == word.size());
  const bool unknown = IsWordFormCovered(word.size()) && !IsKnownWordForm(word);
  return word_case && !word.empty() && (foreign || unknown);
}

bool IsKnownWordForm(std::string_view word1251) {
  if (word1251.empty() || word1251.size() > kMaxLetters) return false;
  std::array<char, kMaxLetters> folded{};
  for (std::size_t i = 0; i < word1251.size(); ++i) {
    Byte b = RepairLookAlike(static_cast<Byte>(word1251[i]));
    if (!IsRussianLetter(b)) return false;
    b = SmallRussian(b);
    folded[i] = static_cast<char>(b == kSmallYo ? kSmallYe : b);
  }
  return InTable(std::string_view(folded.data(), word1251.size()));
}

bool IsWordFormCovered(std::size_t letters) {
  return letters <= kMaxLetters;
}

}  // namespace lumar
