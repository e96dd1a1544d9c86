#pragma once
// One input through the conversion run of the Convert command, as the desktop program
// would run it on the same text with the same boxes chosen: read, choose the reading,
// convert, write, each stage once and in that order, a piece at a time. What only one run
// over the whole text can tell (the transfer decoders, mail and web forms, a NUL, a repair
// of Unicode text) goes through one run over the whole text instead (cli/whole_text_run).

#include <string>

#include "cli/input_outcome.h"
#include "cli/input_stage.h"
#include "cli/run_context.h"

namespace lumar::cli {

// Reads, converts and writes the result: a streamed result straight to standard output,
// -o or -i; one run over the whole text writes -o and -i and leaves standard output to the
// caller (lines or pieces in the outcome). `sizes` sets the pieces (tests make them small);
// by default they follow the threads.
InputOutcome ConvertInput(const std::string& path, const RunContext& context,
                          const PieceSizes* sizes = nullptr);

}  // namespace lumar::cli
