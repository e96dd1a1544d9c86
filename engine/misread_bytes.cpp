/*
 * Turns CharsetToUnicode round into arrays indexed by code point, and encodes words through them.
 * The first call of EncodeTableOf builds the tables of all the sets, and later calls only pick
 * one.
 */
#include "engine/misread_bytes.h"

namespace lumar {
namespace {

EncodeTable BuildEncodeTable(Charset charset) {
  EncodeTable table;
  table.fill(kNoByte);
  for (int b = 0; b < 256; ++b) {
    const char32_t c = CharsetToUnicode(charset, static_cast<Byte>(b));
    // Bytes are taken in rising order, so a character that two of them gave would keep the higher
    // one.
    if (c < kEncodedRange) table[c] = static_cast<std::int16_t>(b);
  }
  return table;
}

}  // namespace

const EncodeTable& EncodeTableOf(Charset charset) {
  static const std::array<EncodeTable, kCharsetCount> tables = [] {
    std::array<EncodeTable, kCharsetCount> all{};
    for (std::size_t k = 0; k < kCharsetCount; ++k)
      all[k] = BuildEncodeTable(static_cast<Charset>(k));
    return all;
  }();
  return tables[static_cast<std::size_t>(charset)];
}

bool EncodeWord(Charset charset, std::u32string_view word, std::vector<std::uint16_t>& bytes) {
  const EncodeTable& table = EncodeTableOf(charset);
  // Written in place: this runs for every character of every word a step is tried on.
  bytes.resize(word.size());
  for (std::size_t k = 0; k < word.size(); ++k) {
    const char32_t c = word[k];
    if (c < 0x80) {
      bytes[k] = static_cast<std::uint16_t>(c);
    } else if (c == kReplacement) {
      bytes[k] = kLostMark;
    } else if (c < kEncodedRange && table[c] != kNoByte) {
      bytes[k] = static_cast<std::uint16_t>(table[c]);
    } else {
      // All or nothing: a word that fails leaves `bytes` empty rather than half filled.
      bytes.clear();
      return false;
    }
  }
  return true;
}

}  // namespace lumar
