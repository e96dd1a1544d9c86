#pragma once
// Moving the working text into and out of the text pane.

#include "engine/engine_state.h"
#include "engine/window_elements.h"

namespace lumar {

// Keeps the vertical scroll position, suspends redrawing, replaces the text in one go
// (a line holding CR LF, LF CR, LF or CR becomes several lines), repaints once.
void ShowText(WindowElements& window, const TextLines& lines);
// The same for a temporary list, handed to the pane without a copy.
void ShowText(WindowElements& window, TextLines&& lines);
// The working text becomes the pane's lines.
void ReadText(EngineState& state, WindowElements& window);

}  // namespace lumar
