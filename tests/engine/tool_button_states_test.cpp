/*
 * Checks which tool buttons SetBusy and SetIdle leave enabled, on one shared window, so each call
 * must overwrite the states before it.
 */
#include "engine/tool_button_states.h"

#include <gtest/gtest.h>

#include "engine/headless_window.h"

namespace lumar {
namespace {

TEST(ToolButtons, BusyEnablesOnlyStopAndIdleFollowsTheTextChangedFlag) {
  HeadlessWindow window;
  EngineState state;
  SetBusy(window);
  for (const ToolButton b : kToolButtons)
    EXPECT_EQ(window.tool_buttons[b], b == ToolButton::kStop) << static_cast<int>(b);
  // False runs first, so the second pass must switch Undo back on.
  for (const bool changed : {false, true}) {
    state.text_changed = changed;
    SetIdle(state, window);
    for (const ToolButton b : kToolButtons) {
      // Undo follows text_changed, so it is checked after the loop.
      if (b == ToolButton::kUndo) continue;
      EXPECT_EQ(window.tool_buttons[b], b != ToolButton::kStop) << static_cast<int>(b);
    }
    EXPECT_EQ(window.tool_buttons[ToolButton::kUndo], changed);
  }
}

}  // namespace
}  // namespace lumar
