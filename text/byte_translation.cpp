#include "text/byte_translation.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LUMAR_HAVE_VBMI_PATH 1
#endif

namespace lumar {

const ByteTable256& IdentityBytes() {
  static const ByteTable256 table = [] {
    ByteTable256 t{};
    for (std::size_t b = 0; b < t.size(); ++b) t[b] = static_cast<unsigned char>(b);
    return t;
  }();
  return table;
}

namespace {

bool KeepsAscii(const ByteTable256& table) {
  for (std::size_t b = 0; b < 0x80; ++b) {
    if (table[b] != b) return false;
  }
  return true;
}

#ifdef LUMAR_HAVE_VBMI_PATH

#define LUMAR_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

struct TableRegisters {
  __m512i quarter[4];
};

// Two two-register permutes look up the low and the high half of the table for 64 bytes at
// once, and each byte's top bit picks between them.
LUMAR_VBMI inline __m512i LookUp(const TableRegisters& t, __m512i x) {
  const __m512i low = _mm512_permutex2var_epi8(t.quarter[0], x, t.quarter[1]);
  const __m512i high = _mm512_permutex2var_epi8(t.quarter[2], x, t.quarter[3]);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
}

// The whole table sits in four registers.
LUMAR_VBMI void TranslateVbmi(const ByteTable256& table, const char* in, std::size_t size,
                              char* out) {
  TableRegisters t;
  for (int q = 0; q < 4; ++q) t.quarter[q] = _mm512_loadu_si512(table.data() + 64 * q);
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64)
    _mm512_storeu_si512(out + i, LookUp(t, _mm512_loadu_si512(in + i)));
  if (i < size) {
    // The last bytes through masks: nothing is read or written past the end.
    const __mmask64 rest = (std::uint64_t{1} << (size - i)) - 1;
    _mm512_mask_storeu_epi8(out + i, rest, LookUp(t, _mm512_maskz_loadu_epi8(rest, in + i)));
  }
}

bool HasVbmi() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}

#endif

}  // namespace

namespace byte_translation_detail {

void TranslateScalar(const ByteTable256& table, const char* in, std::size_t size, char* out) {
  const unsigned char* map = table.data();
  std::size_t i = 0;
  // Eight bytes in, eight lookups, one store: the loads of the next word do not wait for the
  // stores of this one. A code page table leaves ASCII alone, so an all-ASCII word is copied.
  const bool copy_ascii = size >= 64 && KeepsAscii(table);
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, in + i, 8);
    if (!copy_ascii || (word & 0x8080808080808080ULL) != 0) {
      std::uint64_t result = 0;
      for (int k = 0; k < 8; ++k) {
        result |= std::uint64_t{map[(word >> (8 * k)) & 0xFF]} << (8 * k);
      }
      word = result;
    }
    std::memcpy(out + i, &word, 8);
  }
  for (; i < size; ++i) out[i] = static_cast<char>(map[static_cast<unsigned char>(in[i])]);
}

}  // namespace byte_translation_detail

void TranslateBytes(const ByteTable256& table, const char* in, std::size_t size, char* out) {
#ifdef LUMAR_HAVE_VBMI_PATH
  if (size >= 16 && HasVbmi()) {
    TranslateVbmi(table, in, size, out);
    return;
  }
#endif
  byte_translation_detail::TranslateScalar(table, in, size, out);
}

}  // namespace lumar
