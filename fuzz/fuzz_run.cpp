// A whole conversion run, detection and every decoder included, on a bounded input (at
// most 4 KB, Stop pressed after one second): it must end, and text that is not recognised
// must come out exactly as it went in.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/conversion_run.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"
#include "engine/settings_record.h"
#include "text/line_breaks.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  // The first byte chooses the decoders; the rest is the text.
  const std::uint8_t choice = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  lumar::EngineState state;
  state.cfg = lumar::DefaultSettings(0);
  state.detection_threads = 1;
  lumar::HeadlessWindow window;
  // By the pane's own line rules, so that reading the pane back changes nothing by itself.
  window.text_pane = lumar::SplitIntoLines(text);
  window.options[lumar::RunOption::kBase64] = (choice & 1) != 0;
  window.options[lumar::RunOption::kQuotedPrintable] = (choice & 2) != 0;
  window.options[lumar::RunOption::kHtml] = (choice & 4) != 0;
  window.options[lumar::RunOption::kUtf8] = (choice & 8) != 0;
  const auto started = std::chrono::steady_clock::now();
  window.on_events = [&] {
    if (std::chrono::steady_clock::now() - started > std::chrono::seconds(1)) state.stop = true;
  };
  const lumar::TextLines before = window.text_pane;
  lumar::RunConversion(state, window);
  const bool decoded = state.base64 || state.quoted_printable || state.utf8_source;
  if (!state.detected && !decoded && (choice & 0x0F) == 0) Check(window.text_pane == before);
  return 0;
}
