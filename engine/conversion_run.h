#pragma once
// The Convert command: decoders, explicit conversion or detection, the UTF-8 stage, the
// undo copy, the text-changed flag and the status texts.

#include "engine/engine_state.h"
#include "engine/window_elements.h"

namespace lumar {

// The tool buttons always return to idle, also when a step throws (the exception then
// goes on to the caller). A call while a run is busy does nothing.
void RunConversion(EngineState& state, WindowElements& window);

}  // namespace lumar
