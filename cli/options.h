#pragma once
// The command line of lumar-cli: what the user asked for, read from argv.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/code_pages.h"

namespace lumar::cli {

enum class EolChoice { kAuto, kLf, kCrLf };
enum class ReportKind { kNone, kText, kJson };

struct CliOptions {
  CodePageId source = kAuto;
  CodePageId target = kWindows;  // the run's target; UTF-8 output runs towards Windows
  bool utf8_output = true;
  bool base64 = false;
  bool quoted_printable = false;
  bool html = false;
  bool mime = true;               // MIME encoded-words and parameter values of mail headers
  bool percent_escapes = false;   // %D0%9F, as in URLs
  bool language_escapes = false;  // \u041f, \u{41f}, \xcf, \317 in strings
  bool utf8 = true;
  int limit = 80;
  EolChoice eol = EolChoice::kAuto;
  ReportKind report = ReportKind::kNone;
  bool english = true;
  std::string output;  // empty: standard output
  bool in_place = false;
  std::optional<double> max_seconds;
  // Weigh the readings with the letter model and claim only a confirmed one; --classic
  // runs the original search alone.
  bool thorough = true;
  bool detect = false;         // --detect: name each input's source, convert nothing
  std::optional<int> threads;  // --threads; else LUMAR_THREADS, else the number of cores
  bool lossy = false;          // an 8-bit target writes "?" for a character it cannot hold
  bool help = false;
  bool version = false;
  std::vector<std::string> files;  // "-" is standard input; none means standard input
};

struct ParseOutcome {
  CliOptions options;
  std::string error;  // not empty: a usage error, the options are not to be used
};

ParseOutcome ParseOptions(const std::vector<std::string>& args);

// A number of threads from `where` (--threads, LUMAR_THREADS): a whole number from 1 up.
// Empty when it is one, else the message saying what is wrong.
std::string ParseThreadCount(std::string_view value, std::string_view where, int& threads);

std::string UsageText();
inline constexpr const char* kVersionText = "lumar-cli 2.1.1";

}  // namespace lumar::cli
