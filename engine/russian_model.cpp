#include "engine/russian_model.h"

#include <array>
#include <cstdint>

#include "text/letter_classes.h"

namespace lumar {
namespace {

constexpr int kSymbols = 34;  // а..я, ё, the word boundary
constexpr std::uint8_t kBoundary = 33;
constexpr std::uint8_t kForeign = 0xFF;
constexpr double kBitsPerStep = 1.0 / 16.0;

constexpr std::uint8_t kTable[kSymbols * kSymbols * kSymbols] = {
#include "engine/russian_model_table.inc"
};

// Windows-1251 byte to letter index, case folded, look-alikes repaired.
constexpr std::array<std::uint8_t, 256> MakeLetterIndex() {
  std::array<std::uint8_t, 256> index{};
  for (auto& i : index) i = kForeign;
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

double Entry(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  return -kBitsPerStep * kTable[(a * kSymbols + b) * kSymbols + c];
}

}  // namespace

WordModelScore ScoreWordLetters(std::string_view word1251) {
  WordModelScore score;
  std::uint8_t a = kBoundary;
  std::uint8_t b = kBoundary;
  for (const char ch : word1251) {
    const std::uint8_t c = kLetterIndex[static_cast<Byte>(ch)];
    ++score.trigrams;
    if (c == kForeign) {
      // What follows is scored as if a word began there, which is never a better chance.
      score.bits += kForeignCharacterBits;
      a = b = kBoundary;
      continue;
    }
    score.bits += Entry(a, b, c);
    a = b;
    b = c;
  }
  ++score.trigrams;
  score.bits += Entry(a, b, kBoundary);
  return score;
}

double RussianWordScore(std::string_view word1251) {
  if (word1251.empty()) return kForeignCharacterBits;
  const WordModelScore score = ScoreWordLetters(word1251);
  return score.bits / score.trigrams;
}

}  // namespace lumar
