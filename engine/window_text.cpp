#include "engine/window_text.h"

#include "text/line_breaks.h"

namespace lumar {
namespace {

constexpr const char* kBase64Line[] = {"\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xEE base64.",
                                       "Base64 converted."};
constexpr const char* kQuotedLine[] = {
    "\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xEE quoted-printable.",
    "Quoted-printable converted."};

const char* InLanguage(const char* const (&texts)[2], bool english) {
  return texts[english ? 1 : 0];
}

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

void SetBusy(WindowElements& window) {
  for (const ToolButton button : kToolButtons) {
    window.SetToolButtonEnabled(button, button == ToolButton::kStop);
  }
}

void SetIdle(const EngineState& state, WindowElements& window) {
  for (const ToolButton button : kToolButtons) {
    if (button == ToolButton::kUndo) continue;
    window.SetToolButtonEnabled(button, button != ToolButton::kStop);
  }
  window.SetToolButtonEnabled(ToolButton::kUndo, state.text_changed);
}

void ReportDecoders(const EngineState& state, WindowElements& window) {
  window.ClearReport();
  const bool english = state.cfg.English;
  if (state.base64) window.AddReportLine(InLanguage(kBase64Line, english));
  if (state.quoted_printable) window.AddReportLine(InLanguage(kQuotedLine, english));
}

}  // namespace lumar
