#pragma once
// The tool buttons during a run and between runs: busy, only Stop can be pressed; idle,
// everything but Stop, and Undo only when the last run changed the text.

#include "engine/engine_state.h"
#include "engine/window_elements.h"

namespace lumar {

void SetBusy(WindowElements& window);
void SetIdle(const EngineState& state, WindowElements& window);

}  // namespace lumar
