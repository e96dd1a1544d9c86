#pragma once
// What one sweep of the chain search makes of the high bytes: a sweep scores every chain
// under one step 3 and the block's fixed steps above it, and these masks sort the images of
// the 128 high bytes by the word test's rules, so that most words it would turn down are
// turned down by a few mask tests, without converting them.

#include <cstdint>

#include "engine/chain_tables.h"

namespace lumar {

// The high bytes whose image under the sweep's outer table is a letter, and the one whose
// image is the no-break space (the validator cuts the word there, so anything may follow).
//
// Every byte from 0xC0 up is a letter, so a converted word that holds a byte the validator
// rejects holds one of 0x80..0xBF. Its UTF-8 decoding can only be read as Russian when that
// byte ends up inside a sequence whose code point is a letter or may be dropped, and every
// such sequence starts with one of the leads C0..C3, D0, D1, E0 or F0.
//
// The letters are sorted further by the validator's letter rules (case, vowels, the letters
// that cannot begin a word), so that most words it would turn down are turned down by a
// few mask tests, without converting them.
struct SweepTables {
  std::uint64_t not_letter[2] = {0, 0};
  std::uint64_t no_break_space[2] = {0, 0};
  std::uint64_t letter_lead[2] = {0, 0};
  std::uint64_t lower[2] = {0, 0};
  std::uint64_t upper[2] = {0, 0};
  std::uint64_t vowel[2] = {0, 0};
  std::uint64_t consonant[2] = {0, 0};
  std::uint64_t cannot_begin[2] = {0, 0};
  // Ё and ё, the only letters that are continuation bytes of UTF-8.
  std::uint64_t yo[2] = {0, 0};
  // No letter and no no-break space: rejects the word wherever it stands.
  std::uint64_t rejects_first[2] = {0, 0};

  // One bit per mask above, in their order, for the image byte.
  enum Class : std::uint8_t {
    kNotLetter = 1 << 0,
    kNoBreakSpace = 1 << 1,
    kLetterLead = 1 << 2,
    kLower = 1 << 3,
    kUpper = 1 << 4,
    kVowel = 1 << 5,
    kConsonant = 1 << 6,
    kCannotBegin = 1 << 7,
  };

  // What the block's fixed steps make of each high byte, once per block: the class of its
  // image, and which bytes they turn into Ё and ё.
  struct Fixed {
    std::uint8_t classes[128];
    Byte to_upper_yo = 0, to_lower_yo = 0;

    explicit Fixed(const ByteTable& fixed);
  };

  // Built for every sweep, from the fixed steps and step 3 (the sweep's outer table is the
  // two together): the class of each high byte's image, then each class bit gathered into
  // its mask, sixteen bytes at a time.
  explicit SweepTables(const ByteTable& outer);

  // `step`: the pair index of step 3 (0 for none).
  SweepTables(const Fixed& fixed, std::uint8_t step);

  static bool Meets(const std::uint64_t (&word)[2], const std::uint64_t (&set)[2]) {
    return ((word[0] & set[0]) | (word[1] & set[1])) != 0;
  }
};

// The sweep's outer table (step 3, then the block's fixed steps), built only once a word
// has to be converted under it.
struct SweepOuter {
  const ByteTable& fixed;
  const ByteTable& step;
  ByteTable table{};
  bool built = false;
  const ByteTable& Get() {
    if (!built) {
      ComposeHigh(fixed, step, table);
      built = true;
    }
    return table;
  }
};

}  // namespace lumar
