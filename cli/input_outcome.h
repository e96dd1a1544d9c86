#pragma once
// What one input's run leaves for the program: its exit status, the messages for standard
// error, the report, and what goes to standard output when the run did not write it itself.

#include <string>
#include <string_view>
#include <vector>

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

  // An error: the status, and the message after the program's name. Always false, for
  // `return outcome.Fail(...)`.
  bool Fail(const std::string& message) {
    status = ExitStatus::kError;
    messages.push_back("lumar-cli: " + message);
    return false;
  }
};

// The name shown in messages: "standard input" for "-".
inline std::string DisplayName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

}  // namespace lumar::cli
