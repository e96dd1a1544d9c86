#pragma once
// One input through the conversion run of the Convert command, as the desktop program
// would run it on the same text with the same boxes chosen.

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "cli/file_io.h"
#include "cli/options.h"
#include "cli/progress_display.h"
#include "engine/mail_web_decoding.h"
#include "engine/exit_status.h"
#include "text/text_lines.h"

namespace lumar::cli {

struct RunContext {
  const CliOptions& options;
  const std::atomic<bool>& interrupted;  // Ctrl-C: press Stop
  ProgressDisplay& progress;
  TempFileRegistry& temps;
  int detection_threads = 0;
};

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
  MailWebDone mail_web;  // what was decoded from the input before it was read
};

// The name shown in messages: "standard input" for "-".
std::string DisplayName(const std::string& path);

// Reads, converts and, for -o and -i, writes the result. Standard output is left to the
// caller, which keeps the inputs in order.
InputOutcome ConvertInput(const std::string& path, const RunContext& context);

}  // namespace lumar::cli
