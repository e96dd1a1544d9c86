#pragma once
// Finding the source code page: a sample of words, chains of up to eight conversions
// scored by the word validator, the best chain shown and reported as it is found.

#include "engine/engine_state.h"
#include "engine/window_elements.h"

namespace lumar {

// The whole detection; true when the best percentage reaches the detection limit.
bool AutoDetect(EngineState& state, WindowElements& window);

}  // namespace lumar
