#pragma once
// What the word test makes of one word of the sample under one chain: first what the
// sweep's masks leave open, without converting the word, then, for the words left open,
// the converted word itself and its UTF-8 reading.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/chain_sweep_tables.h"
#include "engine/chain_word_forms.h"

namespace lumar {

// What the masks say about one word under one chain, before the word is converted.
enum WordVerdictKind : std::uint8_t {
  kPlainMay = 1 << 0,      // the validator may accept the converted word
  kDecodedWalk = 1 << 1,   // its UTF-8 reading may pass: walk the decoding to know
  kDecodedPlain = 1 << 2,  // its UTF-8 reading passes only as the plain word does...
  kDecodedYo = 1 << 3,     // ...and only when it holds no sequence (Ё or ё may form one)
  kDecodedMay = 1 << 4,    // the UTF-8 reading may pass
};

// False when the validator must reject the converted word: a byte that is no letter, and
// for a word of three letters or more a small first letter before a capital, a first letter
// that cannot begin a word, or no vowel or no consonant at all.
// Without a branch: every test is a few bit operations, and on words of random bytes no
// branch on them could be foreseen.
inline bool PlainMayPass(const WordForm& form, const SweepTables& tables) {
  using T = SweepTables;
  const bool bad = T::Meets(form.high_bits, tables.not_letter);
  const bool space = T::Meets(form.high_bits, tables.no_break_space);
  const bool decide = (form.ascii & kMasksDecide) != 0;
  const bool first_lower =
      ((form.ascii & kFirstLower) != 0) | T::Meets(form.first_bit, tables.lower);
  const bool rest_upper = ((form.ascii & kRestUpper) != 0) | T::Meets(form.rest_bits, tables.upper);
  const bool vowel = ((form.ascii & kHasVowel) != 0) | T::Meets(form.high_bits, tables.vowel);
  const bool consonant =
      ((form.ascii & kHasConsonant) != 0) | T::Meets(form.high_bits, tables.consonant);
  const bool rules_hold = !T::Meets(form.first_bit, tables.cannot_begin) &
                          !(first_lower & rest_upper) & vowel & consonant;
  return bad ? space : (!decide | rules_hold);
}

// What the masks leave open of one word under the sweep's chains.
inline std::uint8_t OpenSides(const WordForm& form, const SweepTables& tables, bool with_utf8) {
  using T = SweepTables;
  if (T::Meets(form.high_bits, tables.not_letter)) {
    // A byte that is no letter, as nearly every word of a wrong chain has: the validator
    // rejects the word unless a no-break space cuts it first, and its UTF-8 reading may pass
    // only with a lead that can start a letter and a first byte that does not reject it.
    const bool space = T::Meets(form.high_bits, tables.no_break_space);
    const bool lead = T::Meets(form.high_bits, tables.letter_lead);
    const bool first_rejects = T::Meets(form.first_bit, tables.rejects_first);
    const bool walk = with_utf8 & (space | (lead & !first_rejects));
    return static_cast<std::uint8_t>((space ? kPlainMay : 0) |
                                     (walk ? kDecodedWalk | kDecodedMay : 0));
  }
  const bool plain_may = PlainMayPass(form, tables);
  std::uint8_t kind = plain_may ? kPlainMay : 0;
  if (!with_utf8) return kind;
  // Letters only: a sequence needs Ё or ё as its continuation, and without a lead that can
  // start a letter it decodes to something that is no letter. So the decoded word then
  // passes only as the plain word does, and only when it holds no sequence.
  const bool has_lead = T::Meets(form.high_bits, tables.letter_lead);
  const bool has_yo = T::Meets(form.high_bits, tables.yo);
  const bool walk = has_lead & has_yo;
  kind |=
      static_cast<std::uint8_t>(walk ? kDecodedWalk : kDecodedPlain | (has_yo ? kDecodedYo : 0));
  if (walk | plain_may) kind |= kDecodedMay;
  return kind;
}

// Whether the word test accepts the word converted by `outer` (the sweep's outer table).
bool AcceptedPlain(const WordForm& form, const ByteTable& outer);

// Walks the UTF-8 decoding of the converted word and gives up at the first decoded byte
// that must make the validator reject it; only words that may pass are decoded in full.
// plain_cache holds the plain verdict of this word (-1 when not known yet).
bool AcceptedUtf8(const WordForm& form, const ByteTable& outer, int& plain_cache);

// A chain gives up once too few words are left open, so the words that the masks turn down
// most often go first: counted over the chains of three steps, which behave like the deeper
// ones. Ties keep the longer word first.
void PutOftenRejectedWordsFirst(std::vector<WordForm>& forms, std::size_t words);

}  // namespace lumar
