#include "engine/russian_model.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "text/letter_classes.h"

namespace lumar {
namespace {

constexpr int kSymbols = 34;  // а..я, ё, the word boundary
constexpr std::uint8_t kBoundary = 33;
constexpr std::uint8_t kHyphen = 0xFD;
constexpr std::uint8_t kNeutral = 0xFE;
constexpr std::uint8_t kForeign = 0xFF;
constexpr double kBitsPerStep = 1.0 / 16.0;

constexpr std::uint8_t kTable[kSymbols * kSymbols * kSymbols] = {
#include "engine/russian_model_table.inc"
};

// Windows-1251 bytes that stand in Russian text beside words without being letters: the
// typographic quotes, dashes and signs, the no-break space, digits; and 0x98, which
// Windows-1251 leaves empty, for a character it cannot hold.
constexpr std::string_view kNeutralBytes =
    "\x82\x84\x85\x86\x87\x88\x89\x8B\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9B\xA0\xA4\xA6\xA7"
    "\xA9\xAB\xAC\xAD\xAE\xB0\xB1\xB5\xB6\xB7\xB9\xBB"
    "0123456789";

// Windows-1251 byte to letter index, case folded, look-alikes repaired.
constexpr std::array<std::uint8_t, 256> MakeLetterIndex() {
  std::array<std::uint8_t, 256> index{};
  for (auto& i : index) i = kForeign;
  for (const char c : kNeutralBytes) index[static_cast<Byte>(c)] = kNeutral;
  for (std::size_t b = 0; b < 0x80; ++b) {
    if (IsSeparator(static_cast<Byte>(b))) index[b] = kHyphen;
  }
  for (int b = 0; b < 32; ++b) {
    index[static_cast<std::size_t>(0xC0 + b)] = static_cast<std::uint8_t>(b);
    index[static_cast<std::size_t>(0xE0 + b)] = static_cast<std::uint8_t>(b);
  }
  index[0xA8] = 32;
  index[0xB8] = 32;
  for (std::size_t b = 0; b < 0x80; ++b) {
    const Byte repaired = RepairLookAlike(static_cast<Byte>(b));
    if (repaired >= 0x80) index[b] = index[repaired];
  }
  return index;
}
constexpr std::array<std::uint8_t, 256> kLetterIndex = MakeLetterIndex();

// Signs stand alone between spaces ("—", "№", "€"), and quotes and the ellipsis cling to
// the ends of words; any other sign inside a word is most likely a misread letter.
constexpr std::string_view kClingingBytes = "\x84\x85\x93\x94\xAB\xBB";
constexpr std::string_view kClosingBytes = "\x85\x94\xBB";
constexpr std::string_view kOpeningBytes = "\x84\xAB";
constexpr double kLoneSignBits = -6.0;
constexpr double kSignInWordBits = -12.0;
// The signs of print that stand between spaces as words do: the dashes, the ellipsis, the
// bullet, the number, section and copyright signs. A quote stands beside the word it opens
// or closes, and other signs alone ("¬", "¤", the byte of a character Windows-1251 cannot
// hold) are what a wrong step leaves of a letter.
constexpr std::string_view kStandingBytes = "\x85\x95\x96\x97\xA7\xA9\xB9";

bool IsStandingSign(std::string_view word) {
  return word.size() == 1 && kStandingBytes.find(word[0]) != std::string_view::npos;
}

bool AtLettersEdge(std::string_view word, std::size_t i) {
  return i == 0 || i + 1 == word.size() ||
         !(kLetterIndex[static_cast<Byte>(word[i - 1])] < kBoundary &&
           kLetterIndex[static_cast<Byte>(word[i + 1])] < kBoundary);
}

double NeutralBits(std::string_view word, std::size_t i, bool has_letters) {
  if (!has_letters) return kLoneSignBits;
  const bool digit = word[i] >= '0' && word[i] <= '9';
  return ClingsToLetters(word, i) || digit ? kNeutralCharacterBits : kSignInWordBits;
}

double Entry(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  return -kBitsPerStep * kTable[(a * kSymbols + b) * kSymbols + c];
}

}  // namespace

bool ClingsToLetters(std::string_view word1251, std::size_t i) {
  const char c = word1251[i];
  if (kClingingBytes.find(c) == std::string_view::npos || !AtLettersEdge(word1251, i)) return false;
  // "»", "”" and the ellipsis close what stands before them, "«" and "„" open what follows;
  // "“" does both (it closes "„" and opens in English use).
  if (kClosingBytes.find(c) != std::string_view::npos) return i > 0;
  if (kOpeningBytes.find(c) != std::string_view::npos) return i + 1 < word1251.size();
  return true;
}

bool IsNeutralCharacter(char c) {
  return kLetterIndex[static_cast<Byte>(c)] == kNeutral;
}

std::string_view WithoutNeutralEnds(std::string_view word) {
  while (!word.empty() && IsNeutralCharacter(word.front())) word.remove_prefix(1);
  while (!word.empty() && IsNeutralCharacter(word.back())) word.remove_suffix(1);
  return word;
}

WordModelScore ScoreWordLetters(std::string_view word1251) {
  WordModelScore score;
  const bool has_letters = std::any_of(word1251.begin(), word1251.end(), [](char ch) {
    return kLetterIndex[static_cast<Byte>(ch)] < kBoundary;
  });
  std::uint8_t a = kBoundary;
  std::uint8_t b = kBoundary;
  // The letters since the last break end with a boundary, scored like a word's end.
  auto close_piece = [&] {
    if (b == kBoundary) return;
    score.bits += Entry(a, b, kBoundary);
    ++score.trigrams;
    a = b = kBoundary;
  };
  for (std::size_t i = 0; i < word1251.size(); ++i) {
    const std::uint8_t c = kLetterIndex[static_cast<Byte>(word1251[i])];
    if (c == kHyphen) {
      close_piece();  // "по-своему", "чаю.": a word ends at a separator
      continue;
    }
    if (c == kNeutral || c == kForeign) {
      close_piece();
      score.bits += c == kForeign ? kForeignCharacterBits : NeutralBits(word1251, i, has_letters);
      ++score.trigrams;
      continue;
    }
    score.bits += Entry(a, b, c);
    ++score.trigrams;
    a = b;
    b = c;
  }
  close_piece();
  // A sign standing alone ("—", "№") ends as a word of one letter does, and its end is
  // predicted too: were it a trigram short, a reading that makes the sign a letter would
  // save the price of the missing trigram on it ("—" read as a lone "С").
  if (IsStandingSign(word1251)) ++score.trigrams;
  if (score.trigrams == 0) {
    score.bits = kForeignCharacterBits;
    score.trigrams = 1;
  }
  return score;
}

double RussianWordScore(std::string_view word1251) {
  const WordModelScore score = ScoreWordLetters(word1251);
  return score.bits / score.trigrams;
}

}  // namespace lumar
