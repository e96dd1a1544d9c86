#pragma once
// The thorough mode of detection, on by default. The plain search takes the first chain
// that passes the limit, but the word test accepts words in capitals, one wrong capital
// letter, and many strings of chance letters of a Russian shape; across millions of chains
// some chain nearly always makes a small sample look Russian. So once the plain search has
// passed the limit, every chain of at most one step more that also passes it is read on a
// larger sample of the text and weighed by the letter model of Russian, and a reading is
// claimed only when the model confirms it.

#include <functional>
#include <string>
#include <vector>

#include "engine/confirmation_sample.h"
#include "engine/engine_state.h"
#include "engine/window_elements.h"

namespace lumar {

inline constexpr int kThoroughRunnersUp = 5;

// The smallest count of sample words whose percentage is above the limit; more than the
// sample size when no count is.
int CountAboveLimit(int limit, std::size_t sample_size);

// The smallest count of sample words whose percentage reaches the limit; more than the
// sample size when none does.
int CountAtLimit(int limit, std::size_t sample_size);

// After the plain search, in the thorough mode: every chain that reaches the limit, up to
// one step deeper than the search's best (`walk`; otherwise that best alone), is read on
// the confirmation sample and weighed by the letter model, beside the text as it is and its
// single conversions (these even when nothing reached the limit). When the search's best
// came through UTF-8, the text as it is and its single conversions are weighed first
// without it. The confirmed winner becomes the best chain and the others its runners-up.
// False, with the best chain untouched, when nothing is confirmed; the caller then leaves
// the text as it was. Sets the verdict fields of the detection state.
bool WeighReadings(EngineState& state, WindowElements& window, bool walk);

// In the thorough mode the search first runs up to this depth. A typeset text's signs
// ("—", "№", "«в»") are sample words that the right chain gives back and the word test
// refuses, so the search's count may keep its chain below the limit while only the deepest
// chains, that make the signs letters, pass it: a search of all eight depths, seconds long,
// that ends with nothing. Chains of this depth that reach the limit once signs leave the
// count are weighed instead.
inline constexpr int kDepthBeforeSignsWalk = 4;

// After the search up to kDepthBeforeSignsWalk ended below the limit: the first chain that
// reaches the limit with signs of print left out of the count (as the walk of WeighReadings
// counts) becomes the search's best, and true says WeighReadings is to walk from it. False,
// with the detection untouched, when there is none or Stop was pressed.
bool TakeChainPastSigns(EngineState& state, WindowElements& window);

}  // namespace lumar
