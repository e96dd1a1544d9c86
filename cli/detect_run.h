#pragma once
// --detect: each input's source code page, named as iconv names it, the steps found and
// the confidence, on one line of standard output; nothing is converted. This is what a
// script asks before it calls iconv.

#include <string>

#include "cli/input_outcome.h"
#include "cli/run_context.h"
#include "engine/engine_state.h"
#include "engine/unicode_choice.h"

namespace lumar::cli {

// "NAME: SOURCE; steps: A>B, ...; confidence N%", or "NAME: not recognised ...".
std::string DetectionLine(const std::string& name, const EngineState& state);
std::string UnicodeDetectionLine(const std::string& name, const UnicodeReading& reading);

// Detects the input's source; `line` gets the line above, with its line end.
InputOutcome DetectInput(const std::string& path, const RunContext& context, std::string& line);

}  // namespace lumar::cli
