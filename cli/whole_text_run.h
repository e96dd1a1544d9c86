#pragma once
// One run of the engine over the whole text, held in memory, as the desktop program runs the
// Convert command: for what only the whole text can tell (the transfer decoders, mail and
// web forms, a NUL, a repair of Unicode text).

#include <string>

#include "cli/input_outcome.h"
#include "cli/input_stage.h"
#include "cli/run_context.h"

namespace lumar::cli {

// The bytes from `stage` when given (which has read none of them out yet), else read from
// `path`. -o and -i are written here; what goes to standard output is left in the outcome
// (its lines, or its bytes as written pieces).
InputOutcome ConvertWholeText(const std::string& path, const RunContext& context,
                              InputStage* stage = nullptr);

// The run's outcome for an input that holds a NUL byte, where it is known without reading
// the text: -i refuses such a file, and with the source given the converted text, which
// would end at the NUL, is refused (unless a report of the run is asked for). False: only
// the run can tell.
// The outcome of an input whose converted text would end at a NUL byte: refused, nothing
// written.
void RefuseResultForNul(const std::string& path, InputOutcome& outcome);

bool RefuseNulWithoutRun(const std::string& path, const RunContext& context, InputOutcome& outcome);

}  // namespace lumar::cli
