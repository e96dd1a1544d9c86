#include "text/utf8_validation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LUMAR_HAVE_AVX2_PATH 1
#endif

namespace lumar {
namespace {

using Bytes = const unsigned char*;

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// The length a lead byte announces; 0 for a byte that leads nothing.
std::size_t AnnouncedLength(unsigned char b) {
  if (b >= 0xC0 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF7) return 4;
  return 0;
}

bool ValidateBytesScalar(Bytes s, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, s + i, 8);
      if ((word & kHighBits) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char b = s[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The second byte's range rules out overlong forms, surrogates and code points above
    // U+10FFFF; the bytes after it are plain continuations.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i < length) return false;
    if (s[i + 1] < low || s[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (!IsContinuation(s[i + k])) return false;
    }
    i += length;
  }
  return true;
}

#ifdef LUMAR_HAVE_AVX2_PATH

// The check of one 32-byte block against the three bytes before it, after the lookup
// method of Keiser and Lemire ("Validating UTF-8 in less than one instruction per byte"):
// three table lookups on nibbles of each byte and the byte before it flag every fault of two
// adjacent bytes; a continuation that a lead two or three bytes back calls for is the only
// pair rule that is checked apart.
#define LUMAR_AVX2 __attribute__((target("avx2"), always_inline)) inline

enum : std::uint8_t {
  kTooShort = 1 << 0,   // a lead followed by a lead or ASCII
  kTooLong = 1 << 1,    // ASCII followed by a continuation
  kOverlong3 = 1 << 2,  // E0 80..9F
  kTooLarge = 1 << 3,   // F4 90..BF, F5.. anything
  kSurrogate = 1 << 4,  // ED A0..BF
  kOverlong2 = 1 << 5,  // C0, C1
  kTooLarge1000 = 1 << 6,
  kOverlong4 = 1 << 6,  // F0 80..8F
  kTwoConts = 1 << 7,   // two continuations in a row
  kCarry = kTooShort | kTooLong | kTwoConts,
};

LUMAR_AVX2 __m256i Table16(std::uint8_t t0, std::uint8_t t1, std::uint8_t t2, std::uint8_t t3,
                           std::uint8_t t4, std::uint8_t t5, std::uint8_t t6, std::uint8_t t7,
                           std::uint8_t t8, std::uint8_t t9, std::uint8_t t10, std::uint8_t t11,
                           std::uint8_t t12, std::uint8_t t13, std::uint8_t t14, std::uint8_t t15) {
  return _mm256_setr_epi8(
      static_cast<char>(t0), static_cast<char>(t1), static_cast<char>(t2), static_cast<char>(t3),
      static_cast<char>(t4), static_cast<char>(t5), static_cast<char>(t6), static_cast<char>(t7),
      static_cast<char>(t8), static_cast<char>(t9), static_cast<char>(t10), static_cast<char>(t11),
      static_cast<char>(t12), static_cast<char>(t13), static_cast<char>(t14),
      static_cast<char>(t15), static_cast<char>(t0), static_cast<char>(t1), static_cast<char>(t2),
      static_cast<char>(t3), static_cast<char>(t4), static_cast<char>(t5), static_cast<char>(t6),
      static_cast<char>(t7), static_cast<char>(t8), static_cast<char>(t9), static_cast<char>(t10),
      static_cast<char>(t11), static_cast<char>(t12), static_cast<char>(t13),
      static_cast<char>(t14), static_cast<char>(t15));
}

// The block shifted by n bytes, the last n bytes of the block before coming in front.
template <int n>
LUMAR_AVX2 __m256i Previous(__m256i input, __m256i before) {
  return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(before, input, 0x21), 16 - n);
}

LUMAR_AVX2 __m256i HighNibbles(__m256i v) {
  return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

struct Avx2Tables {
  __m256i first_high, first_low, second_high, incomplete_limit;
};

LUMAR_AVX2 Avx2Tables MakeTables() {
  constexpr std::uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
  return {
      Table16(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
              kTwoConts, kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
              kTooShort | kOverlong3 | kSurrogate,
              kTooShort | kTooLarge | kTooLarge1000 | kOverlong4),
      Table16(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
              kCarry | kTooLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge,
              kLarge | kSurrogate, kLarge, kLarge),
      Table16(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
              kTooShort,
              kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
              kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
              kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
              kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort,
              kTooShort, kTooShort),
      // A lead in the last three bytes whose sequence needs more bytes than are left.
      _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xEF),
                       static_cast<char>(0xDF), static_cast<char>(0xBF)),
  };
}

LUMAR_AVX2 __m256i BlockFaults(const Avx2Tables& t, __m256i input, __m256i before) {
  const __m256i prev1 = Previous<1>(input, before);
  const __m256i special = _mm256_and_si256(
      _mm256_and_si256(
          _mm256_shuffle_epi8(t.first_high, HighNibbles(prev1)),
          _mm256_shuffle_epi8(t.first_low, _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)))),
      _mm256_shuffle_epi8(t.second_high, HighNibbles(input)));
  const __m256i third = _mm256_subs_epu8(Previous<2>(input, before), _mm256_set1_epi8(0xE0 - 0x80));
  const __m256i fourth = _mm256_subs_epu8(Previous<3>(input, before),
                                          _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m256i must_continue =
      _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
  return _mm256_xor_si256(must_continue, special);
}

struct Avx2State {
  __m256i faults;
  __m256i before;  // the last block checked
  __m256i open;    // leads at its end that wait for more bytes
};

LUMAR_AVX2 void CheckBlocks(const Avx2Tables& t, __m256i a, __m256i b, Avx2State& state) {
  state.faults = _mm256_or_si256(state.faults, BlockFaults(t, a, state.before));
  state.faults = _mm256_or_si256(state.faults, BlockFaults(t, b, a));
  state.open = _mm256_subs_epu8(b, t.incomplete_limit);
  state.before = b;
}

__attribute__((target("avx2"))) bool ValidateBytesAvx2(Bytes s, std::size_t n) {
  const Avx2Tables t = MakeTables();
  Avx2State state{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
    if (_mm256_movemask_epi8(_mm256_or_si256(a, b)) == 0) {
      // ASCII: only a character left open before it can be at fault.
      state.faults = _mm256_or_si256(state.faults, state.open);
      state.open = _mm256_setzero_si256();
      state.before = _mm256_setzero_si256();
    } else {
      CheckBlocks(t, a, b, state);
    }
    // Most 8-bit text fails in its first bytes; give up as soon as it does.
    if ((i & 1023) == 0 && !_mm256_testz_si256(state.faults, state.faults)) return false;
  }
  if (i < n) {
    // The rest behind zeros, which are ASCII: a sequence cut short by the end fails.
    alignas(32) unsigned char rest[64] = {};
    std::memcpy(rest, s + i, n - i);
    CheckBlocks(t, _mm256_load_si256(reinterpret_cast<const __m256i*>(rest)),
                _mm256_load_si256(reinterpret_cast<const __m256i*>(rest + 32)), state);
  }
  state.faults = _mm256_or_si256(state.faults, state.open);
  return _mm256_testz_si256(state.faults, state.faults) != 0;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The same check on 64-byte blocks, one block a step: the tables in every 128-bit lane, and
// the bytes before a block brought in by one two-register permute.
#define LUMAR_AVX512 \
  __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"), always_inline)) inline

struct Avx512Tables {
  __m512i first_high, first_low, second_high, incomplete_limit;
  __m512i previous[3];  // the permute indices that bring in 1, 2 and 3 bytes before
};

// The 256-bit table holds its 16 bytes in both lanes already: twice over, it fills four.
LUMAR_AVX512 __m512i EveryLane(__m256i table) {
  alignas(64) unsigned char bytes[64];
  _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), table);
  _mm256_store_si256(reinterpret_cast<__m256i*>(bytes + 32), table);
  return _mm512_load_si512(bytes);
}

LUMAR_AVX512 Avx512Tables MakeTables512() {
  const Avx2Tables t = MakeTables();
  alignas(64) unsigned char limit[64];
  std::memset(limit, 0xFF, sizeof limit);
  limit[61] = 0xEF;  // a lead in the last three bytes whose sequence needs more bytes
  limit[62] = 0xDF;
  limit[63] = 0xBF;
  Avx512Tables tables{EveryLane(t.first_high),
                      EveryLane(t.first_low),
                      EveryLane(t.second_high),
                      _mm512_load_si512(limit),
                      {}};
  for (int n = 1; n <= 3; ++n) {
    // Byte k of the result is byte k - n of the block, or byte 64 - n + k of the one before.
    alignas(64) unsigned char index[64];
    for (int k = 0; k < 64; ++k) index[k] = static_cast<unsigned char>(64 - n + k);
    tables.previous[n - 1] = _mm512_load_si512(index);
  }
  return tables;
}

LUMAR_AVX512 __m512i HighNibbles512(__m512i v) {
  return _mm512_and_si512(_mm512_srli_epi16(v, 4), _mm512_set1_epi8(0x0F));
}

LUMAR_AVX512 __m512i BlockFaults512(const Avx512Tables& t, __m512i input, __m512i before) {
  const __m512i prev1 = _mm512_permutex2var_epi8(before, t.previous[0], input);
  const __m512i prev2 = _mm512_permutex2var_epi8(before, t.previous[1], input);
  const __m512i prev3 = _mm512_permutex2var_epi8(before, t.previous[2], input);
  const __m512i special = _mm512_and_si512(
      _mm512_and_si512(
          _mm512_shuffle_epi8(t.first_high, HighNibbles512(prev1)),
          _mm512_shuffle_epi8(t.first_low, _mm512_and_si512(prev1, _mm512_set1_epi8(0x0F)))),
      _mm512_shuffle_epi8(t.second_high, HighNibbles512(input)));
  const __m512i third = _mm512_subs_epu8(prev2, _mm512_set1_epi8(0xE0 - 0x80));
  const __m512i fourth = _mm512_subs_epu8(prev3, _mm512_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m512i must_continue =
      _mm512_and_si512(_mm512_or_si512(third, fourth), _mm512_set1_epi8(static_cast<char>(0x80)));
  return _mm512_xor_si512(must_continue, special);
}

__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) bool ValidateBytesAvx512(
    Bytes s, std::size_t n) {
  const Avx512Tables t = MakeTables512();
  __m512i faults = _mm512_setzero_si512();
  __m512i before = _mm512_setzero_si512();
  __m512i open = _mm512_setzero_si512();
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m512i block = _mm512_loadu_si512(s + i);
    if (_mm512_movepi8_mask(block) == 0) {
      // ASCII: only a character left open before it can be at fault.
      faults = _mm512_or_si512(faults, open);
      open = _mm512_setzero_si512();
      before = _mm512_setzero_si512();
    } else {
      faults = _mm512_or_si512(faults, BlockFaults512(t, block, before));
      open = _mm512_subs_epu8(block, t.incomplete_limit);
      before = block;
    }
    // Most 8-bit text fails in its first bytes; give up as soon as it does.
    if ((i & 1023) == 0 && _mm512_test_epi8_mask(faults, faults) != 0) return false;
  }
  if (i < n) {
    // The rest behind zeros, which are ASCII: a sequence cut short by the end fails.
    const __mmask64 rest = (std::uint64_t{1} << (n - i)) - 1;
    const __m512i block = _mm512_maskz_loadu_epi8(rest, s + i);
    faults = _mm512_or_si512(faults, BlockFaults512(t, block, before));
    open = _mm512_subs_epu8(block, t.incomplete_limit);
  }
  faults = _mm512_or_si512(faults, open);
  return _mm512_test_epi8_mask(faults, faults) == 0;
}

bool HasAvx512Vbmi() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}

#endif

}  // namespace

namespace utf8_validation_detail {

bool ValidateScalar(std::string_view text) {
  return ValidateBytesScalar(reinterpret_cast<Bytes>(text.data()), text.size());
}

bool ValidateAvx2(std::string_view text) {
#ifdef LUMAR_HAVE_AVX2_PATH
  if (text.size() >= 64 && HasAvx2())
    return ValidateBytesAvx2(reinterpret_cast<Bytes>(text.data()), text.size());
#endif
  return ValidateScalar(text);
}

}  // namespace utf8_validation_detail

bool ValidateUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<Bytes>(text.data());
#ifdef LUMAR_HAVE_AVX2_PATH
  if (text.size() >= 64 && HasAvx512Vbmi()) return ValidateBytesAvx512(s, text.size());
  if (text.size() >= 64 && HasAvx2()) return ValidateBytesAvx2(s, text.size());
#endif
  return ValidateBytesScalar(s, text.size());
}

std::size_t Utf8CompletePrefix(std::string_view text) {
  const auto* s = reinterpret_cast<Bytes>(text.data());
  const std::size_t n = text.size();
  // The last byte that is not a continuation, at most three bytes back.
  for (std::size_t back = 1; back <= std::min<std::size_t>(n, 4); ++back) {
    const unsigned char b = s[n - back];
    if (IsContinuation(b)) continue;
    const std::size_t length = AnnouncedLength(b);
    return length > back ? n - back : n;
  }
  return n;
}

bool Utf8Validator::Feed(std::string_view piece) {
  if (!ok_) return false;
  if (open_length_ > 0) {
    // Complete the open character from the front of the piece.
    const std::size_t length = AnnouncedLength(static_cast<unsigned char>(open_[0]));
    const std::size_t take = std::min(length - open_length_, piece.size());
    std::memcpy(open_ + open_length_, piece.data(), take);
    open_length_ += take;
    piece.remove_prefix(take);
    if (open_length_ < length) return true;
    ok_ = ValidateBytesScalar(reinterpret_cast<Bytes>(open_), open_length_);
    open_length_ = 0;
    if (!ok_) return false;
  }
  const std::size_t complete = Utf8CompletePrefix(piece);
  ok_ = ValidateUtf8(piece.substr(0, complete));
  open_length_ = piece.size() - complete;
  std::memcpy(open_, piece.data() + complete, open_length_);
  return ok_;
}

}  // namespace lumar
