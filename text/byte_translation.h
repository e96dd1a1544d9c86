#pragma once
// One table lookup per byte into a buffer the caller owns: the whole-text conversion between
// two 8-bit code pages, at the speed of memory and without an allocation.

#include <array>
#include <cstddef>

namespace lumar {

// Entry b is what byte b becomes (the code pages' translation table is one).
using ByteTable256 = std::array<unsigned char, 256>;

// The table that changes nothing.
const ByteTable256& IdentityBytes();

// out[i] = table[in[i]] for every i below size. `out` may be `in` itself; otherwise the two
// do not overlap.
void TranslateBytes(const ByteTable256& table, const char* in, std::size_t size, char* out);

}  // namespace lumar

namespace lumar::byte_translation_detail {

// The portable path, which TranslateBytes takes on processors without AVX-512 VBMI; open
// for the tests.
void TranslateScalar(const ByteTable256& table, const char* in, std::size_t size, char* out);

}  // namespace lumar::byte_translation_detail
