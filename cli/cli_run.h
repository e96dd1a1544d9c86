#pragma once
// One input through the conversion run of the Convert command, as the desktop program
// would run it on the same text with the same boxes chosen: read, choose the reading,
// convert, write, each stage once and in that order, a piece at a time. What only one run
// over the whole text can tell (the transfer decoders, mail and web forms, a NUL, a repair
// of Unicode text) goes through one run over the whole text instead.

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "cli/file_io.h"
#include "cli/input_stage.h"
#include "cli/options.h"
#include "cli/progress_display.h"
#include "cli/run_context.h"
#include "engine/exit_status.h"
#include "engine/mail_web_decoding.h"
#include "text/text_lines.h"

namespace lumar::cli {

struct InputOutcome {
  ExitStatus status = ExitStatus::kSuccess;
  std::vector<std::string> messages;  // for standard error, UTF-8, without line ends
  std::string report;                 // the --report text, UTF-8, with its line ends
  // What goes to standard output; empty when the result went to a file. A text converted
  // in pieces comes as the bytes already written out, piece after piece.
  TextLines lines;
  std::vector<std::string> written_pieces;
  bool pieces_written = false;
  std::string_view line_end = "\n";
  bool end_last_line = true;  // false: the input's last line had no line end, nor gets one
  bool to_standard_output = false;
  MailWebDone mail_web;                 // what was decoded from the input before it was read
  bool standard_output_failed = false;  // the pieces could not all be written out
};

// The name shown in messages: "standard input" for "-".
std::string DisplayName(const std::string& path);

// Reads, converts and writes the result: a streamed result straight to standard output,
// -o or -i; one run over the whole text writes -o and -i and leaves standard output to the
// caller (lines or pieces above). `sizes` sets the pieces (tests make them small); by
// default they follow the threads.
InputOutcome ConvertInput(const std::string& path, const RunContext& context,
                          const PieceSizes* sizes = nullptr);

// One run over the whole text, held in memory: the bytes from `stage` when given (which has
// read none of them out yet), else read from `path`.
InputOutcome ConvertWholeText(const std::string& path, const RunContext& context,
                              InputStage* stage = nullptr);

}  // namespace lumar::cli
