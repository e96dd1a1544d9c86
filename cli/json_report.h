#pragma once
// The run's report as one JSON object on one line, for scripts that read standard error.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumar::cli {

// Every text here is UTF-8 already.
struct InputReport {
  std::string input;                       // the file's name ("file" in the JSON)
  std::string view = "8-bit";              // how the input was read: "utf-8" or "8-bit"
  std::vector<std::string> unicode_steps;  // the Unicode misreadings undone, last first
  std::string source;                      // "Auto" or the code page name
  std::string target;                      // the code page name, or "UTF-8"
  // The same as iconv names them ("KOI8-R", "windows-1251", "IBM866", "ISO-8859-5",
  // "UTF-8"); the source only once known: given, or detected.
  std::optional<std::string> source_charset;
  std::string target_charset;
  std::optional<bool> detected;  // none for an explicit source
  std::optional<int> percent;    // none for an explicit source
  std::vector<std::pair<std::string, std::string>> chain;
  // --thorough: the other readings that passed the limit, best first.
  struct RunnerUp {
    std::vector<std::pair<std::string, std::string>> chain;
    int sample_count = 0;
    double model_score = 0;  // bits per letter trigram under the letter model
  };
  bool thorough = false;
  std::vector<RunnerUp> runners_up;
  // The letter model's verdict (thorough mode, detection run): confidence 0..1 and the
  // share of accepted words among the confirmation words that did not choose.
  std::optional<double> confidence;
  std::optional<double> confirmed_percent;
  bool utf8_source = false;
  bool base64 = false;
  bool quoted_printable = false;
  bool utf8_lines = false;
  // Decoded before the input was read: encoded-words, percent escapes, string escapes, and
  // the encoded-words read in another charset than their label or left as they were.
  bool encoded_words = false;
  bool percent_escapes = false;
  bool language_escapes = false;
  struct EncodedWordNote {
    std::string kind;
    std::string word;
    std::string label;
    std::string read_as;
  };
  std::vector<EncodedWordNote> encoded_word_notes;
  int sample_size = 0;
  std::vector<std::string> sample;
  std::vector<std::string> recognised;
  std::vector<std::string> unknown;
  std::vector<std::string> report;
  std::string status;
};

// A JSON string literal, quotes included. Bytes that are not UTF-8 (a file name can hold
// any bytes) become U+FFFD, so the line always parses.
std::string JsonString(std::string_view text);

std::string JsonReportLine(const InputReport& report);

}  // namespace lumar::cli
