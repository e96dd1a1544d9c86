#include "text/letter_classes.h"

#include <algorithm>

namespace lumar {
namespace {

constexpr std::size_t CountOf(const ByteSet& set) {
  return static_cast<std::size_t>(std::count(set.begin(), set.end(), true));
}

constexpr std::size_t CountRemapped(const ByteMap& map) {
  std::size_t n = 0;
  for (std::size_t b = 0; b < map.size(); ++b) n += map[b] != b ? 1 : 0;
  return n;
}

constexpr bool VowelsAreUpperLetters() {
  for (std::size_t b = 0; b < kVowels.size(); ++b) {
    if (kVowels[b] && !kUpperLetters[b]) return false;
  }
  return true;
}

// The sets are hand-written byte lists; a slip in one of them would silently change which
// words count as Russian, so their sizes are pinned here.
static_assert(CountOf(kSeparators) == 35);
static_assert(CountOf(kUpperLetters) == 33);
static_assert(CountOf(kLowerLetters) == 33);
static_assert(CountOf(kVowels) == 10);
static_assert(CountOf(kSingleLetterWords) == 12);
static_assert(CountOf(kCannotBeginWord) == 3);
static_assert(CountRemapped(kLookAlikeRepair) == 18);
static_assert(VowelsAreUpperLetters());
static_assert(!IsSeparator('`') && !IsSeparator(0xA0) && IsSeparator('~'));

}  // namespace
}  // namespace lumar
