#include "text/byte_translation.h"

#include <cstdint>
#include <cstring>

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

}  // namespace

void TranslateBytes(const ByteTable256& table, const char* in, std::size_t size, char* out) {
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

}  // namespace lumar
