/*
 * Works out, for one value of step 3 and fixed later steps, which high bytes end up in which
 * letter class, as 128-bit masks indexed by the byte before step 3. Fixed is built once per block
 * and holds the class of each byte's image through the later steps. The SweepTables constructor
 * then only looks those classes up through the table of step 3 and gathers each class bit into its
 * mask, so trying another step 3 is cheap. The scorer tests the masks of whole words against the
 * result.
 */
#include "engine/chain_sweep_tables.h"

#include <array>
#include <cstddef>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LUMAR_VBMI_CLASS_MASKS 1
#endif

#include "text/letter_classes.h"

namespace lumar {
namespace {

// The class bits of the images of the 128 high bytes through `forth` (the high half of a
// step's table) and then the fixed steps (whose image classes are `classes`), each bit
// gathered into its 128-bit mask: two byte shuffles and sixteen tests on processors with
// AVX-512 VBMI. False elsewhere.
#ifdef LUMAR_VBMI_CLASS_MASKS
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void GatherClassMasksVbmi(
    const std::uint8_t* classes, const Byte* forth, std::uint64_t* const (&masks)[8]) {
  const __m512i low = _mm512_loadu_si512(classes);
  const __m512i high = _mm512_loadu_si512(classes + 64);
  for (int half = 0; half < 2; ++half) {
    // The low seven bits of a high byte index the 128 classes.
    const __m512i index = _mm512_loadu_si512(forth + 64 * half);
    // Bit 6 of an index picks the register and bits 0 to 5 the place in it: byte 0xC5 gives index
    // 69, which is entry 5 of `high`.
    const __m512i c = _mm512_permutex2var_epi8(low, index, high);
    for (int k = 0; k < 8; ++k)
      masks[k][half] = _mm512_test_epi8_mask(c, _mm512_set1_epi8(static_cast<char>(1 << k)));
  }
}
#endif

bool GatherClassMasks(const std::uint8_t (&classes)[128], const Byte* forth,
                      std::uint64_t* const (&masks)[8]) {
#ifdef LUMAR_VBMI_CLASS_MASKS
  static const bool has =
      __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
  if (has) {
    GatherClassMasksVbmi(classes, forth, masks);
    return true;
  }
#endif
  (void)classes;
  (void)forth;
  (void)masks;
  return false;
}

// Gives the same masks as the VBMI way, but ORs the bits in instead of assigning them, so the
// masks must be zero on entry.
void GatherClassMasksBySixteen(const std::uint8_t (&classes)[128], const Byte* forth,
                               std::uint64_t* const (&masks)[8]) {
  alignas(16) std::uint8_t c[128];
  for (std::size_t b = 0; b < 128; ++b) c[b] = classes[forth[b] - 0x80];
  for (std::size_t chunk = 0; chunk < 8; ++chunk) {
    const std::size_t half = chunk / 4;
    // Chunk 5 holds bytes 0xD0 to 0xDF: half 1, shift 16.
    const std::size_t shift = (chunk % 4) * 16;
#ifdef __SSE2__
    __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(c + 16 * chunk));
    for (int k = 7; k >= 0; --k) {
      // Bit k of every byte, in its top bit after the doublings of the rounds before.
      masks[k][half] |= static_cast<std::uint64_t>(_mm_movemask_epi8(v)) << shift;
      // SSE2 has no shift for single bytes; adding a byte to itself moves its bits up by one, with
      // no carry into its neighbour.
      v = _mm_add_epi8(v, v);
    }
#else
    for (std::size_t i = 0; i < 16; ++i) {
      const std::uint8_t bits = c[16 * chunk + i];
      for (int k = 0; k < 8; ++k) masks[k][half] |= std::uint64_t{(bits >> k) & 1U} << (shift + i);
    }
#endif
  }
}

// UTF-8 leads: 0xC0 to 0xC3 begin two-byte sequences for values up to 0xFF, 0xD0 and 0xD1 those
// for U+0400 to U+047F, where the Russian letters are. 0xE0 and 0xF0 carry no value bits of their
// own.
bool IsLetterLead(Byte b) {
  return (b >= 0xC0 && b <= 0xC3) || b == 0xD0 || b == 0xD1 || b == 0xE0 || b == 0xF0;
}

std::uint8_t ClassOf(Byte image) {
  std::uint8_t c = 0;
  if (!IsLetterAfterRepair(image)) c |= SweepTables::kNotLetter;
  if (image == 0xA0) c |= SweepTables::kNoBreakSpace;
  if (IsLetterLead(image)) c |= SweepTables::kLetterLead;
  // Other bytes carry at most the three bits above. A Russian letter gets exactly one of vowel and
  // consonant.
  if (!IsRussianLetter(image)) return c;
  if (IsLowerLetter(image)) c |= SweepTables::kLower;
  if (IsUpperLetter(image)) c |= SweepTables::kUpper;
  const Byte up = RusUpCase(image);
  c |= IsVowel(up) ? SweepTables::kVowel : SweepTables::kConsonant;
  if (CannotBeginWord(up)) c |= SweepTables::kCannotBegin;
  return c;
}

const std::array<std::uint8_t, 256>& Classes() {
  static const std::array<std::uint8_t, 256> classes = [] {
    std::array<std::uint8_t, 256> t{};
    for (std::size_t b = 0; b < t.size(); ++b) t[b] = ClassOf(static_cast<Byte>(b));
    return t;
  }();
  return classes;
}

// The inverse of each pair's table (the tables are one-to-one).
const std::array<ByteTable, kPairCount>& InversePairTables() {
  static const std::array<ByteTable, kPairCount> inverses = [] {
    std::array<ByteTable, kPairCount> t{};
    for (std::size_t p = 0; p < kPairCount; ++p) {
      // Relies on each table being one-to-one; a value no byte maps to would keep the entry 0.
      for (std::size_t b = 0; b < 256; ++b) t[p][PairTables()[p][b]] = static_cast<Byte>(b);
    }
    return t;
  }();
  return inverses;
}

}  // namespace

SweepTables::Fixed::Fixed(const ByteTable& fixed) {
  const auto& all = Classes();
  for (std::size_t b = 0; b < 128; ++b) {
    const Byte image = fixed[0x80 + b];
    classes[b] = all[image];
    const auto source = static_cast<Byte>(0x80 + b);
    if (image == 0xA8) to_upper_yo = source;
    if (image == 0xB8) to_lower_yo = source;
  }
}

// Step 0 is what a block of depth 2 has for step 3, so here `outer` alone decides the classes.
SweepTables::SweepTables(const ByteTable& outer) : SweepTables(Fixed(outer), 0) {}

SweepTables::SweepTables(const Fixed& fixed, std::uint8_t step) {
  const ByteTable& forth = PairTables()[step];
  const ByteTable& back = InversePairTables()[step];
  // Needs b of at least 0x80. Byte 0xC5 is number 69: bit 5 of the second word.
  auto set = [](std::uint64_t(&mask)[2], Byte b) {
    mask[(b - 0x80) / 64] |= std::uint64_t{1} << ((b - 0x80) % 64);
  };
  set(yo, back[fixed.to_upper_yo]);
  set(yo, back[fixed.to_lower_yo]);
  // Entry k receives class bit 1 << k, so this order must match the values of the class constants.
  std::uint64_t* masks[8] = {not_letter, no_break_space, letter_lead, lower,
                             upper,      vowel,          consonant,   cannot_begin};
  if (!GatherClassMasks(fixed.classes, forth.data() + 0x80, masks)) {
    GatherClassMasksBySixteen(fixed.classes, forth.data() + 0x80, masks);
  }
  // A no-break space is left out because the scorer tests it by its own mask, and a word holding
  // one stays open whatever its first byte.
  for (int i = 0; i < 2; ++i) rejects_first[i] = not_letter[i] & ~no_break_space[i];
}

}  // namespace lumar
