#pragma once
// The chains past the limit, walked: every irreducible chain of up to a given depth whose
// count on the sample reaches a given count, found step 1 first so that each level converts
// the words of the level below by one more pair.

#include <functional>
#include <string>
#include <vector>

#include "engine/engine_state.h"

namespace lumar {

// Every irreducible chain of at most `max_depth` steps whose count on the sample is at
// least `min_count`, with that count (the plain reading, no UTF-8), in search order.
// `keep_going` is asked every few thousand chains; false calls the walk off and leaves
// the list empty.
std::vector<ThoroughCandidate> CollectCandidates(const std::vector<std::string>& sample,
                                                 int max_depth, int min_count,
                                                 const std::function<bool()>& keep_going = {});

}  // namespace lumar
