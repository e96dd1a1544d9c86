#include "engine/window_text.h"

#include "text/line_breaks.h"

namespace lumar {
namespace {

template <typename Fill>
void ReplacePaneText(WindowElements& window, Fill fill) {
  const int position = window.TextPaneScrollPosition();
  window.ClearTextPane();
  window.SetTextPaneRedraw(false);
  window.FormatTextPane();
  fill();
  window.SetTextPaneRedraw(true);
  window.SetTextPaneScrollPosition(position);
  window.RepaintTextPane();
}

}  // namespace

// The HTML line-break tag may leave LF CR inside a line; the pane takes it as one break, so
// the text reads back as the lines the user sees.
void ShowText(WindowElements& window, const TextLines& lines) {
  ReplacePaneText(window, [&] { window.MoveTextPaneLines(SplitPaneLines(lines)); });
}

void ShowText(WindowElements& window, TextLines&& lines) {
  ReplacePaneText(window, [&] { window.MoveTextPaneLines(SplitPaneLines(std::move(lines))); });
}

void ReadText(EngineState& state, WindowElements& window) {
  window.ReadTextPaneInto(state.working_text);
}

}  // namespace lumar
