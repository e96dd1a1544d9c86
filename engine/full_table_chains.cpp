#include "engine/full_table_chains.h"

#include <algorithm>

#include "text/charsets.h"

namespace lumar {
namespace {

ByteTable FullPairTable(const CandidatePair& pair, const ByteTable& table) {
  ByteTable full = table;
  const Charset source = CharsetOfCodePage(pair.source);
  const Charset target = CharsetOfCodePage(pair.target);
  for (std::size_t b = 0x80; b < full.size(); ++b) {
    Byte out = 0;
    if (!CharsetLacksByte(source, static_cast<Byte>(b)) &&
        UnicodeToCharset(target, CharsetToUnicode(source, static_cast<Byte>(b)), out))
      full[b] = out;
  }
  return full;
}

const std::array<ByteTable, kPairCount>& FullPairTables() {
  static const std::array<ByteTable, kPairCount> tables = [] {
    std::array<ByteTable, kPairCount> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
      t[i] = i == 0 ? IdentityTable() : FullPairTable(CandidatePairs()[i], PairTables()[i]);
    return t;
  }();
  return tables;
}

}  // namespace

ByteTable FullChainTable(const Chain& chain) {
  // Asked of the text as it is and of single conversions most of all: a step's table alone
  // is the pair's own, the identity composed with nothing.
  const std::array<ByteTable, kPairCount>& pairs = FullPairTables();
  const auto steps = std::count_if(chain.begin(), chain.end(), [](std::uint8_t s) { return s; });
  if (steps == 1)
    return pairs[*std::find_if(chain.begin(), chain.end(), [](std::uint8_t s) { return s; })];
  ByteTable t = IdentityTable();
  for (const std::uint8_t pair : chain) {
    if (pair != 0) t = Compose(t, pairs[pair]);
  }
  return t;
}

}  // namespace lumar
