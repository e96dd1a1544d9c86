#pragma once
// The thorough mode of detection. The plain search takes the first chain that passes the
// limit, but the word test accepts words in capitals, and one wrong capital letter slips
// through too, so for text converted wrongly several times the first chain is often a
// reading in capitals. Once the plain search has passed the limit, every chain of at most
// one step more that also passes it is weighed on a larger sample of the text, and only
// words in the case prose is written in count there.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/confirmation_sample.h"
#include "engine/engine_state.h"
#include "engine/window_elements.h"
#include "engine/word_reader.h"

namespace lumar {

inline constexpr int kThoroughRunnersUp = 5;

// The smallest count of sample words whose percentage is above the limit; more than the
// sample size when no count is.
int CountAboveLimit(int limit, std::size_t sample_size);

// Every irreducible chain of at most `max_depth` steps whose count on the sample is at
// least `min_count`, with that count (the plain reading, no UTF-8), in search order.
// `keep_going` is asked every few thousand chains; false calls the walk off and leaves
// the list empty.
std::vector<ThoroughCandidate> CollectCandidates(const std::vector<std::string>& sample,
                                                 int max_depth, int min_count,
                                                 const std::function<bool()>& keep_going = {});

// The first words of the text that the detection sample would consider, repeats and
// one-letter words included.
std::vector<std::string> DrawConfirmationSample(WordReader& reader,
                                                std::size_t capacity = kConfirmationSampleSize);

// All lower case, or one capital followed by lower case (look-alikes as their twins).
bool HasNaturalCase(std::string_view word);

// Words accepted by the word test after the chain and in natural case.
int ConfirmationScore(const std::vector<std::string>& words, const Chain& chain);

// Best first: the higher confirmation score, then the higher sample count, then the
// earlier chain in search order.
void RankCandidates(std::vector<ThoroughCandidate>& candidates);

// After a search that ended by the limit on a plain reading: weighs the candidates, makes
// the winner the best chain and keeps the runners-up. Does nothing while the mode is off.
// True when the best chain changed; the caller then shows and reports it again.
bool ConfirmBestChain(EngineState& state, WindowElements& window);

}  // namespace lumar
