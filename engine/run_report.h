#pragma once
// The report pane's lines on what the run's decoders did, in English or Russian
// (Windows-1251); detection's own lines follow them.

#include "engine/engine_state.h"
#include "engine/window_elements.h"

namespace lumar {

// Empties the report pane, then the Base64 and quoted-printable lines of the last run.
void ReportDecoders(const EngineState& state, WindowElements& window);
// The line saying that the UTF-8 stage decoded lines.
void ReportUtf8(const EngineState& state, WindowElements& window);

}  // namespace lumar
