#pragma once
// What detection shows while it runs and when it ends: the translation table of the best
// chain, the working text shown through it, the report, and the depth and bar position of
// the search.

#include "engine/engine_state.h"
#include "engine/window_elements.h"

namespace lumar {

// Steps 1 and 2 run through 12 values each on a bar of 144.
inline constexpr int kProgressMaximum = 144;

// The table of the best chain, towards the target's code page when `with_target` is set.
void BuildChainTable(EngineState& state, bool with_target);
// The report, the table of the best chain and the text shown through it.
void FinishDetection(EngineState& state, WindowElements& window);
// The working text shown through the translation table (and UTF-8 when the best count was
// reached on decoded words); the working text itself is not changed. Nothing is shown for
// a run whose text is not read (EngineState::verdict_only).
void ShowConverted(EngineState& state, WindowElements& window);
// The lines ShowConverted shows for `text`. Each line is converted on its own, so a text
// converted in pieces gives the pieces' results one after the other.
TextLines ConvertedLines(const EngineState& state, const TextLines& text);
void ShowDepthProgress(EngineState& state, WindowElements& window, bool after_sweep);

}  // namespace lumar
