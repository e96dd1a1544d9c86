#include "text/utf8_encoder.h"

#include <cstring>

#include "text/windows1251.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LUMAR_HAVE_VBMI2_PATH 1
#endif

namespace lumar {
namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The UTF-8 bytes of a code point below U+10000, in memory order.
std::size_t Utf8Bytes(char32_t cp, unsigned char (&bytes)[4]) {
  if (cp < 0x80) {
    bytes[0] = static_cast<unsigned char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    bytes[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    bytes[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 2;
  }
  bytes[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
  bytes[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
  bytes[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  return 3;
}

}  // namespace

Utf8Encoder::Utf8Encoder(const ByteTable256& to_windows) {
  for (std::size_t b = 0; b < 256; ++b) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    bytes[3] = static_cast<unsigned char>(Utf8Bytes(Windows1251ToUnicode(to_windows[b]), bytes));
    std::memcpy(&forms_[b], bytes, 4);
    for (std::size_t k = 0; k < 4; ++k) planes_[k][b] = bytes[k];
    if (b < 0x80 && to_windows[b] != b) keeps_ascii_ = false;
  }
}

#ifdef LUMAR_HAVE_VBMI2_PATH

namespace {

#define LUMAR_VBMI2 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt,bmi2")))

struct PlaneRegisters {
  __m512i quarter[4];  // the 256 entries of one plane
};

LUMAR_VBMI2 inline __m512i LookUp(const PlaneRegisters& plane, __m512i x, __mmask64 high) {
  const __m512i low = _mm512_permutex2var_epi8(plane.quarter[0], x, plane.quarter[1]);
  const __m512i top = _mm512_permutex2var_epi8(plane.quarter[2], x, plane.quarter[3]);
  return _mm512_mask_blend_epi8(high, low, top);
}

// Byte k of the result is byte `pick(k)` of the pair (a, b), b's bytes counted from 64.
template <typename Pick>
LUMAR_VBMI2 inline __m512i IndexVector(Pick pick) {
  alignas(64) unsigned char index[64];
  for (int k = 0; k < 64; ++k) index[k] = static_cast<unsigned char>(pick(k));
  return _mm512_load_si512(index);
}

// Sixteen four-byte forms written with the bytes past each form's length squeezed out: byte j
// of a form is kept when j is below its length, the form's last byte.
LUMAR_VBMI2 inline char* Emit(__m512i forms, __m512i position, __m512i to_length, char* put) {
  const __m512i lengths = _mm512_shuffle_epi8(forms, to_length);
  const __mmask64 keep = _mm512_cmplt_epu8_mask(position, lengths);
  const auto count = static_cast<unsigned>(_mm_popcnt_u64(keep));
  const __mmask64 room = (std::uint64_t{1} << count) - 1;  // count <= 48
  _mm512_mask_storeu_epi8(put, room, _mm512_maskz_compress_epi8(keep, forms));
  return put + count;
}

// Thirty-two forms of one or two bytes, as pairs (first byte, second byte), written with the
// second byte kept only where the form has two (bit k of `two`).
LUMAR_VBMI2 inline char* EmitPairs(__m512i pairs, std::uint32_t two, char* put) {
  const __mmask64 keep = 0x5555555555555555ULL | _pdep_u64(two, 0xAAAAAAAAAAAAAAAAULL);
  const auto count = static_cast<unsigned>(_mm_popcnt_u64(keep));
  _mm512_mask_storeu_epi8(put, _bzhi_u64(~0ULL, count), _mm512_maskz_compress_epi8(keep, pairs));
  return put + count;
}

// Sixty-four forms of one or two bytes, first bytes in `b0` and second ones in `b1`, written
// in two halves of thirty-two pairs (bit k of `two`: form k has two bytes).
LUMAR_VBMI2 inline char* EmitBlockOfPairs(__m512i b0, __m512i b1, __mmask64 two, __m512i pairs_low,
                                          __m512i pairs_high, char* put) {
  put =
      EmitPairs(_mm512_permutex2var_epi8(b0, pairs_low, b1), static_cast<std::uint32_t>(two), put);
  return EmitPairs(_mm512_permutex2var_epi8(b0, pairs_high, b1),
                   static_cast<std::uint32_t>(two >> 32), put);
}

// Per 64 bytes: the four planes looked up, interleaved into sixteen four-byte forms at a
// time (the form's bytes, then its length), and the bytes past each form's length squeezed
// out by one compress.
LUMAR_VBMI2 std::size_t EncodeVbmi2(const unsigned char (&planes)[4][256], bool keeps_ascii,
                                    const unsigned char* s, std::size_t n, char* out) {
  PlaneRegisters plane[4];
  for (int p = 0; p < 4; ++p) {
    for (int q = 0; q < 4; ++q) plane[p].quarter[q] = _mm512_loadu_si512(planes[p] + 64 * q);
  }
  // Byte pairs (first plane, second plane) of inputs 0..31 and of 32..63.
  const __m512i pairs_low = IndexVector([](int k) { return k / 2 + (k % 2) * 64; });
  const __m512i pairs_high = IndexVector([](int k) { return 32 + k / 2 + (k % 2) * 64; });
  // Sixteen-bit pairs of pairs: four-byte forms of inputs 0..15 and of 16..31 of a half.
  alignas(64) std::uint16_t words[2][32];
  for (int k = 0; k < 32; ++k) {
    words[0][k] = static_cast<std::uint16_t>(k / 2 + (k % 2) * 32);
    words[1][k] = static_cast<std::uint16_t>(16 + k / 2 + (k % 2) * 32);
  }
  const __m512i forms_first = _mm512_load_si512(words[0]);
  const __m512i forms_second = _mm512_load_si512(words[1]);
  // Each byte's place in its form, and where the form's length stands.
  const __m512i position = _mm512_set1_epi32(0x03020100);
  alignas(64) unsigned char spread[64];
  for (int k = 0; k < 64; ++k) spread[k] = static_cast<unsigned char>((k % 16) / 4 * 4 + 3);
  const __m512i to_length = _mm512_load_si512(spread);
  const __m512i two = _mm512_set1_epi8(2);
  const __m512i two_lead = _mm512_set1_epi8(static_cast<char>(0xC0));
  const __m512i three_lead = _mm512_set1_epi8(static_cast<char>(0xE0));

  char* put = out;
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m512i x = _mm512_loadu_si512(s + i);
    const __mmask64 high = _mm512_movepi8_mask(x);
    if (keeps_ascii && high == 0) {
      _mm512_storeu_si512(put, x);
      put += 64;
      continue;
    }
    if (keeps_ascii) {
      // ASCII is its own first byte and has no second one: only the high bytes are looked
      // up, and the first byte tells the form's length (below 0xC0 one byte, below 0xE0 two).
      const __m512i b0 =
          _mm512_mask2_permutex2var_epi8(plane[0].quarter[2], x, high, plane[0].quarter[3]);
      if (_mm512_cmpge_epu8_mask(b0, three_lead) == 0) {
        const __m512i b1 = _mm512_permutex2var_epi8(plane[1].quarter[2], x, plane[1].quarter[3]);
        put = EmitBlockOfPairs(b0, b1, _mm512_cmpge_epu8_mask(b0, two_lead), pairs_low, pairs_high,
                               put);
        continue;
      }
    }
    const __m512i b0 = LookUp(plane[0], x, high);
    const __m512i b1 = LookUp(plane[1], x, high);
    const __m512i b3 = LookUp(plane[3], x, high);
    // Cyrillic letters take two bytes: a block without a three-byte form (a dash, quotes,
    // the numero sign) needs only the first two planes.
    if (_mm512_cmpgt_epu8_mask(b3, two) == 0) {
      put = EmitBlockOfPairs(b0, b1, _mm512_cmpeq_epi8_mask(b3, two), pairs_low, pairs_high, put);
      continue;
    }
    const __m512i b2 = LookUp(plane[2], x, high);
    const __m512i first_pairs[2] = {_mm512_permutex2var_epi8(b0, pairs_low, b1),
                                    _mm512_permutex2var_epi8(b0, pairs_high, b1)};
    const __m512i second_pairs[2] = {_mm512_permutex2var_epi8(b2, pairs_low, b3),
                                     _mm512_permutex2var_epi8(b2, pairs_high, b3)};
    for (int half = 0; half < 2; ++half) {
      put = Emit(_mm512_permutex2var_epi16(first_pairs[half], forms_first, second_pairs[half]),
                 position, to_length, put);
      put = Emit(_mm512_permutex2var_epi16(first_pairs[half], forms_second, second_pairs[half]),
                 position, to_length, put);
    }
  }
  return static_cast<std::size_t>(put - out);
}

bool HasVbmi2() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi") &&
                          __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
  return has;
}

}  // namespace

#endif

std::size_t Utf8Encoder::Encode(std::string_view in, char* out) const {
#ifdef LUMAR_HAVE_VBMI2_PATH
  if (in.size() >= 64 && HasVbmi2()) {
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t blocks = in.size() / 64 * 64;
    const std::size_t written = EncodeVbmi2(planes_, keeps_ascii_, s, blocks, out);
    return written + EncodeScalar(in.substr(blocks), out + written);
  }
#endif
  return EncodeScalar(in, out);
}

std::size_t Utf8Encoder::EncodeScalar(std::string_view in, char* out) const {
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  char* put = out;
  // The length sits in the form's fourth byte, wherever memory puts it.
  auto length_of = [](std::uint32_t form) {
    unsigned char bytes[4];
    std::memcpy(bytes, &form, 4);
    return bytes[3];
  };
  // Storing a whole four-byte form needs a byte of room past the form; MaxOutput leaves it
  // for every input byte but the last.
  std::size_t i = 0;
  for (; i + 8 < n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (keeps_ascii_ && (word & kHighBits) == 0) {
      std::memcpy(put, &word, 8);
      put += 8;
      continue;
    }
    for (std::size_t k = 0; k < 8; ++k) {
      const std::uint32_t form = forms_[s[i + k]];
      std::memcpy(put, &form, 4);
      put += length_of(form);
    }
  }
  for (; i < n; ++i) {
    const std::uint32_t form = forms_[s[i]];
    const unsigned char length = length_of(form);
    std::memcpy(put, &form, length);
    put += length;
  }
  return static_cast<std::size_t>(put - out);
}

void Utf8Encoder::Append(std::string_view in, std::string& out) const {
  const std::size_t start = out.size();
  out.resize(start + MaxOutput(in.size()));
  out.resize(start + Encode(in, out.data() + start));
}

}  // namespace lumar
