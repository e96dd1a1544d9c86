#pragma once
// The chains past the limit, walked: every irreducible chain of up to a given depth whose
// count on the sample reaches a given count, found step 1 first so that each level converts
// the words of the level below by one more pair.

#include <functional>
#include <string>
#include <vector>

#include "engine/engine_state.h"

namespace lumar {

// Every irreducible chain of at most `max_depth` steps whose reading of the sample reaches
// `limit` (the detection limit, a percentage): accepted words at least in that share of the
// words that are words, rounded as the search rounds its percentage (a word of signs of
// Russian print alone, "—" or "№", leaves the sample once it holds three words or more, and a
// word in quotes is judged without them); with the search's count, the word test on the
// words as they are (the plain reading, no UTF-8), in search order.
// `keep_going` is asked every few thousand chains; false calls the walk off and leaves
// the list empty.
std::vector<ThoroughCandidate> CollectCandidates(const std::vector<std::string>& sample,
                                                 int max_depth, int limit,
                                                 const std::function<bool()>& keep_going = {});

}  // namespace lumar
