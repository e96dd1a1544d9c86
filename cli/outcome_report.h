#pragma once
// The report of one input's run, as --report asks for it (text or JSON), and the note on
// standard error when nothing was recognised: for the 8-bit run of the engine and for the
// reading of a Unicode text.

#include <string>

#include "cli/input_outcome.h"
#include "cli/run_context.h"
#include "engine/engine_state.h"
#include "engine/headless_window.h"
#include "engine/unicode_choice.h"

namespace lumar::cli {

// The report of the engine's run and, when detection found nothing, the note and status.
void ReportRun(const std::string& path, const RunContext& context, const EngineState& state,
               const HeadlessWindow& window, InputOutcome& outcome);

// The note and status of an 8-bit reading that did not stand on its own, on a text that is
// UTF-8 as it came and may be 8-bit by chance.
void ReportUnconfirmed(const std::string& path, InputOutcome& outcome);

// The report of a Unicode reading, and the note on one that was not recognised.
void ReportUnicode(const std::string& path, const RunContext& context,
                   const UnicodeReading& reading, InputOutcome& outcome);

}  // namespace lumar::cli
