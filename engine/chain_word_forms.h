#pragma once
// The words of a detection sample under steps 1 and 2 of every chain, as the masks the
// chain scorer's sweeps test: built once a sample, when the search first goes past depth 1.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/chain_tables.h"

namespace lumar {

// A word converted by steps 1 and 2, for the scoring under the steps above them.
struct WordForm {
  std::uint64_t high_bits[2] = {0, 0};  // which bytes 0x80..0xFF the word holds
  std::uint64_t first_bit[2] = {0, 0};  // its first byte, when that is one of them
  std::uint64_t rest_bits[2] = {0, 0};  // which of them stand after the first byte
  std::array<Byte, 15> bytes{};
  std::uint8_t length = 0;
  std::uint8_t ascii = 0;  // AsciiTraits of its bytes below 0x80, which no step changes
};

// What the bytes below 0x80 of a word say for every chain alike: no step changes them.
enum AsciiTraits : std::uint8_t {
  // Every byte is a high byte or a look-alike letter, and the word fits its form: the
  // validator then looks at the whole word, and the masks below decide its letter rules.
  kMasksDecide = 1 << 0,
  kFirstLower = 1 << 1,  // a look-alike lower-case letter comes first
  kRestUpper = 1 << 2,   // a look-alike upper-case letter comes after the first byte
  kHasVowel = 1 << 3,
  kHasConsonant = 1 << 4,
};

// The masks of four words side by side, word k in elements 2k and 2k + 1, so that one
// vector test looks at four words.
struct alignas(64) FourWords {
  std::uint64_t high[8] = {};
  std::uint64_t first[8] = {};
  std::uint64_t rest[8] = {};
};
// The AsciiTraits of four words as bits, bit 2k for word k; `valid` marks the words that
// are there (the last group may have fewer than four).
struct FourTraits {
  std::uint8_t valid = 0, decide = 0, first_lower = 0, rest_upper = 0, vowel = 0, consonant = 0;
};

// Every word under every pair of steps 1 and 2: forms[(step2 * kPairCount + step1) * words
// + w], the longer words first in each row.
std::vector<WordForm> BuildWordForms(const std::vector<std::string>& words);

// The masks of `forms` (rows of `words` words) side by side, four words at a time:
// four_words[(step2 * kPairCount + step1) * groups + g], four_traits[g].
void BuildFourWords(const std::vector<WordForm>& forms, std::size_t words,
                    std::vector<FourWords>& four_words, std::vector<FourTraits>& four_traits);

}  // namespace lumar
