/*
 * Converts the sample words by every combination of steps 1 and 2 and reduces each result to bit
 * masks of its high bytes plus traits of its ASCII bytes, so that further steps can be tested by
 * intersecting masks. BuildWordForms sorts the words and fills one row of forms per combination;
 * BuildFourWords copies the masks into groups of four. A word must hold the same place in every
 * row, because its traits are read from the first row alone. Since the groups are copies, any
 * reordering of the forms has to come before they are built.
 */
#include "engine/chain_word_forms.h"

#include <algorithm>
#include <string_view>

#include "text/letter_classes.h"

namespace lumar {
namespace {

// Bit b - 0x80 stands for byte b: 0xC5 gives index 69, which is bit 5 of the second element. Set
// must not be given a byte below 0x80, as the index would be negative.
struct HighMask {
  std::uint64_t bits[2] = {0, 0};
  void Set(Byte b) {
    const int i = b - 0x80;
    bits[i >> 6] |= std::uint64_t{1} << (i & 63);
  }
  bool Meets(const std::uint64_t (&other)[2]) const {
    return ((bits[0] & other[0]) | (bits[1] & other[1])) != 0;
  }
};

std::uint8_t AsciiTraitsOf(std::string_view word, std::size_t form_length) {
  std::uint8_t traits = word.size() <= form_length ? kMasksDecide : 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto b = static_cast<Byte>(word[i]);
    if (b >= 0x80) continue;
    const Byte letter = RepairLookAlike(b);
    // No look-alike, so the masks cannot settle the word. PlainMayPass ignores the other traits
    // once kMasksDecide is off.
    if (letter == b) {
      traits = static_cast<std::uint8_t>(traits & ~kMasksDecide);
      continue;
    }
    // Only a small first letter before a later capital breaks the case rule, so the opposite cases
    // are not recorded.
    if (i == 0 && IsLowerLetter(letter)) traits |= kFirstLower;
    if (i > 0 && IsUpperLetter(letter)) traits |= kRestUpper;
    traits |= IsVowel(RusUpCase(letter)) ? kHasVowel : kHasConsonant;
  }
  return traits;
}

}  // namespace

// Counts do not depend on the order of the words, and longer words fail more often:
// taking them first lets a chain that cannot win give up sooner.
std::vector<WordForm> BuildWordForms(const std::vector<std::string>& words) {
  const std::size_t n = words.size();
  std::vector<const std::string*> order;
  for (const std::string& word : words) order.push_back(&word);
  std::stable_sort(order.begin(), order.end(), [](const std::string* a, const std::string* b) {
    return a->size() > b->size();
  });
  std::vector<WordForm> forms(n * kPairCount * kPairCount);
  const auto& pairs = PairTables();
  for (std::size_t s2 = 0; s2 < kPairCount; ++s2) {
    for (std::size_t s1 = 0; s1 < kPairCount; ++s1) {
      for (std::size_t w = 0; w < n; ++w) {
        const std::string& word = *order[w];
        // With 13 pairs and 10 words, step 2 = 1, step 1 = 2 and word 3 land at (1 * 13 + 2) * 10
        // + 3 = 153.
        WordForm& form = forms[(s2 * kPairCount + s1) * n + w];
        // A longer word is cut to its first 15 bytes and its masks miss the rest, which is why
        // AsciiTraitsOf compares the full size and withholds kMasksDecide.
        form.length = static_cast<std::uint8_t>(std::min(word.size(), form.bytes.size()));
        HighMask mask;
        for (std::size_t i = 0; i < form.length; ++i) {
          const Byte b = pairs[s2][pairs[s1][static_cast<Byte>(word[i])]];
          form.bytes[i] = b;
          if (b >= 0x80) mask.Set(b);
        }
        form.high_bits[0] = mask.bits[0];
        form.high_bits[1] = mask.bits[1];
        // Kept apart from the rest because case and first-letter rules depend on position; a byte
        // that stands first and again later is set in both masks.
        HighMask first;
        if (form.length > 0 && form.bytes[0] >= 0x80) first.Set(form.bytes[0]);
        form.first_bit[0] = first.bits[0];
        form.first_bit[1] = first.bits[1];
        HighMask rest;
        for (std::size_t i = 1; i < form.length; ++i) {
          if (form.bytes[i] >= 0x80) rest.Set(form.bytes[i]);
        }
        form.rest_bits[0] = rest.bits[0];
        form.rest_bits[1] = rest.bits[1];
        form.ascii = AsciiTraitsOf(word, form.bytes.size());
        // The letter rules that the masks decide are those of words of three letters or more.
        if (form.length < 3) form.ascii = static_cast<std::uint8_t>(form.ascii & ~kMasksDecide);
      }
    }
  }
  return forms;
}

void BuildFourWords(const std::vector<WordForm>& forms, std::size_t n,
                    std::vector<FourWords>& four_words, std::vector<FourTraits>& four_traits) {
  // Rounded up: five words make two groups. The empty places keep all-zero masks, which look like
  // a word without a bad byte, so `valid` must be consulted.
  const std::size_t groups = (n + 3) / 4;
  four_words.assign(kPairCount * kPairCount * groups, FourWords{});
  four_traits.assign(groups, FourTraits{});
  for (std::size_t w = 0; w < n; ++w) {
    const std::size_t g = w / 4;
    const std::size_t k = w % 4;
    // Bit 2k matches the first of the word's two mask elements: word 6 is k = 2 of group 1, with
    // bit 0x10 and elements 4 and 5.
    const auto bit = static_cast<std::uint8_t>(1U << (2 * k));
    const std::uint8_t ascii = forms[w].ascii;  // the same under every chain
    FourTraits& t = four_traits[g];
    t.valid |= bit;
    if ((ascii & kMasksDecide) != 0) t.decide |= bit;
    if ((ascii & kFirstLower) != 0) t.first_lower |= bit;
    if ((ascii & kRestUpper) != 0) t.rest_upper |= bit;
    if ((ascii & kHasVowel) != 0) t.vowel |= bit;
    if ((ascii & kHasConsonant) != 0) t.consonant |= bit;
    for (std::size_t combo = 0; combo < kPairCount * kPairCount; ++combo) {
      const WordForm& form = forms[combo * n + w];
      FourWords& four = four_words[combo * groups + g];
      for (std::size_t h = 0; h < 2; ++h) {
        four.high[2 * k + h] = form.high_bits[h];
        four.first[2 * k + h] = form.first_bit[h];
        four.rest[2 * k + h] = form.rest_bits[h];
      }
    }
  }
}

}  // namespace lumar
