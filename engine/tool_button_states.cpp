/*
 * Leaves Stop alone enabled among kToolButtons during work, and reverses that once idle.
 */
#include "engine/tool_button_states.h"

namespace lumar {

void SetBusy(WindowElements& window) {
  for (const ToolButton button : kToolButtons) {
    window.SetToolButtonEnabled(button, button == ToolButton::kStop);
  }
}

void SetIdle(const EngineState& state, WindowElements& window) {
  for (const ToolButton button : kToolButtons) {
    // Undo skips the general rule because it depends on text_changed: after a run that changed
    // nothing it ends up disabled.
    if (button == ToolButton::kUndo) continue;
    window.SetToolButtonEnabled(button, button != ToolButton::kStop);
  }
  window.SetToolButtonEnabled(ToolButton::kUndo, state.text_changed);
}

}  // namespace lumar
