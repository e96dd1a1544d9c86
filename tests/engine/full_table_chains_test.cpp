#include "engine/full_table_chains.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace lumar {
namespace {

Chain Steps(std::uint8_t first, std::uint8_t second = 0) {
  Chain chain{};
  chain[0] = first;
  chain[1] = second;
  return chain;
}

// A chain's full table is its steps' tables composed, whichever step it is and wherever the
// step stands in the chain; the empty chain converts nothing.
TEST(FullChainTable, IsItsStepsComposed) {
  EXPECT_EQ(FullChainTable(Chain{}), IdentityTable());
  for (std::uint8_t first = 1; first < kPairCount; ++first) {
    Chain later{};
    later[3] = first;
    EXPECT_EQ(FullChainTable(later), FullChainTable(Steps(first))) << int{first};
    for (std::uint8_t second = 1; second < kPairCount; ++second) {
      EXPECT_EQ(FullChainTable(Steps(first, second)),
                Compose(FullChainTable(Steps(first)), FullChainTable(Steps(second))))
          << int{first} << " " << int{second};
    }
  }
}

// A full converter puts characters beyond the Russian letters in their places (the "І" of
// ISO 8859-5 at 0xA6 is Windows-1251's 0xB2), which the program's own tables fill otherwise:
// a step's full table is not the program's table of that step.
TEST(FullChainTable, CarriesTheLettersBeyondRussian) {
  bool differs = false;
  for (std::uint8_t pair = 1; pair < kPairCount; ++pair) {
    differs = differs || FullChainTable(Steps(pair)) != PairTables()[pair];
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace lumar
