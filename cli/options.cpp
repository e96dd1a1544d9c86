/*
 * Turns the command line into a CliOptions, or into a message saying what is wrong with it.
 * ArgumentReader walks the words, looks each option up in the kKnownOptions table and calls the
 * function stored there, which checks the value and writes its field. Throughout, an empty string
 * means success and any other string is the error to show. The first error ends the reading;
 * CheckCombination runs only after all words are read without one, so its rules do not depend on
 * the order of the options. The usage text at the end is written by hand, apart from the table.
 */
#include "cli/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "text/code_page_names.h"
#include "text/windows1251.h"

namespace lumar::cli {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The parameter is an unsigned char because std::tolower is undefined for negative values, which
  // bytes of UTF-8 text would be where char is signed.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Command-line words arrive as UTF-8; the names are compared as Windows-1251 text, so
// "Дос" and "КОИ-8" pick Dos and KOI-8 as they do in the code page boxes.
std::optional<NamedCharset> CharsetFromArgument(std::string_view word) {
  return CharsetFromName(Utf8ToWindows1251(word));
}

// The flag fits the list to the role: a target may be UTF-8 but not auto, a source may be auto but
// not UTF-8.
std::string UnknownName(std::string_view role, std::string_view value, bool with_utf8) {
  std::string message = "unknown " + std::string(role) + " '" + std::string(value) +
                        "'; the accepted names, in any letter case, are:\n";
  if (!with_utf8) message += "  auto\n";
  message += Windows1251ToUtf8(AcceptedCharsetNames(with_utf8));
  message.pop_back();  // the message's own line end follows
  return message;
}

// The word auto is tested first, since it stands for kAuto and not for a named charset. On an
// error options.source keeps its earlier value.
std::string ParseSource(std::string_view value, CliOptions& options) {
  if (Lower(value) == "auto") {
    options.source = kAuto;
    return {};
  }
  const auto charset = CharsetFromArgument(value);
  // A name that means UTF-8 is known but still refused as a source, with the same message as an
  // unknown one.
  if (!charset || charset->utf8) return UnknownName("source code page", value, false);
  options.source = charset->code_page;
  return {};
}

std::string ParseTarget(std::string_view value, CliOptions& options) {
  const auto charset = CharsetFromArgument(value);
  if (!charset) return UnknownName("target code page", value, true);
  // The code page is stored even when the name means UTF-8, so code that uses the target must look
  // at utf8_output as well.
  options.target = charset->code_page;
  options.utf8_output = charset->utf8;
  return {};
}

std::string ParseLimit(std::string_view value, CliOptions& options) {
  long long number = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  // The number must fill the whole word, so "80%" is refused, as is "+80", since from_chars takes
  // no plus sign. Reading into a long long lets 3000000000 parse and then fail the int range test.
  // Negative limits pass.
  if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
      number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    return "the detection limit must be an integer, not '" + std::string(value) + "'";
  }
  options.limit = static_cast<int>(number);
  return {};
}

std::string ParseSeconds(std::string_view value, CliOptions& options) {
  double seconds = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  // from_chars also reads "inf" and "nan" as numbers, hence the isfinite test. Zero and fractions
  // such as 1.5 are accepted.
  if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
      !std::isfinite(seconds) || seconds < 0) {
    return "--max-seconds needs a number of seconds, not '" + std::string(value) + "'";
  }
  options.max_seconds = seconds;
  return {};
}

std::string ParseEol(std::string_view value, CliOptions& options) {
  const std::string lower = Lower(value);
  if (lower == "auto")
    options.eol = EolChoice::kAuto;
  else if (lower == "lf")
    options.eol = EolChoice::kLf;
  else if (lower == "crlf")
    options.eol = EolChoice::kCrLf;
  else
    return "--eol takes auto, lf or crlf, not '" + std::string(value) + "'";
  return {};
}

// Knows only the two words; the empty value of a bare --report is dealt with in SetReport before
// this is called.
std::string ParseReport(std::string_view value, CliOptions& options) {
  const std::string lower = Lower(value);
  if (lower == "text")
    options.report = ReportKind::kText;
  else if (lower == "json")
    options.report = ReportKind::kJson;
  else
    return "--report takes text or json, not '" + std::string(value) + "'";
  return {};
}

std::string ParseLanguage(std::string_view value, CliOptions& options) {
  const std::string lower = Lower(value);
  if (lower == "en")
    options.english = true;
  else if (lower == "ru")
    options.english = false;
  else
    return "--lang takes en or ru, not '" + std::string(value) + "'";
  return {};
}

// Used by both the check and the message in ParseThreadCount, so the two cannot disagree.
constexpr int kMostThreads = 1024;

// Goes through a local so that options.threads is written only when the value is good.
std::string ParseThreads(std::string_view value, CliOptions& options) {
  int threads = 0;
  std::string error = ParseThreadCount(value, "--threads", threads);
  if (error.empty()) options.threads = threads;
  return error;
}

// Whether an option takes a value. An optional one is read only from the same word, after "=", and
// never from the next word.
enum class Value { kNone, kRequired, kOptional };

// One row of the option table. A short_name of 0 means there is no short form; apply receives an
// empty value when none was given and returns an error text, empty on success.
struct KnownOption {
  std::string_view long_name;
  char short_name;
  Value value;
  std::string (*apply)(std::string_view value, CliOptions& options);
};

// Makes one plain function for each pair of field and value, so that flags fit the same apply
// pointer as options with values. It cannot fail, which ReadShortCluster relies on.
template <bool CliOptions::*Field, bool On>
std::string SetFlag(std::string_view, CliOptions& options) {
  options.*Field = On;
  return {};
}

std::string SetOutput(std::string_view value, CliOptions& options) {
  // An empty output is how CheckCombination sees that no -o was given, so "--output=" must be
  // refused here or it would pass for no option at all.
  if (value.empty()) return "-o needs a file name";
  options.output = std::string(value);
  return {};
}

std::string SetReport(std::string_view value, CliOptions& options) {
  // Both "--report" and "--report=" arrive here with an empty value and mean text.
  if (value.empty()) {
    options.report = ReportKind::kText;
    return {};
  }
  return ParseReport(value, options);
}

// Paired options write the same field, so the last one on the command line wins: "--html
// --no-html" leaves html false, and --classic undoes --thorough. A new flag needs a row here and a
// line in UsageText.
constexpr KnownOption kKnownOptions[] = {
    {"from", 'f', Value::kRequired, ParseSource},
    {"to", 't', Value::kRequired, ParseTarget},
    {"base64", 0, Value::kNone, SetFlag<&CliOptions::base64, true>},
    {"no-base64", 0, Value::kNone, SetFlag<&CliOptions::base64, false>},
    {"qp", 0, Value::kNone, SetFlag<&CliOptions::quoted_printable, true>},
    {"no-qp", 0, Value::kNone, SetFlag<&CliOptions::quoted_printable, false>},
    {"html", 0, Value::kNone, SetFlag<&CliOptions::html, true>},
    {"no-html", 0, Value::kNone, SetFlag<&CliOptions::html, false>},
    {"mime", 0, Value::kNone, SetFlag<&CliOptions::mime, true>},
    {"no-mime", 0, Value::kNone, SetFlag<&CliOptions::mime, false>},
    {"percent", 0, Value::kNone, SetFlag<&CliOptions::percent_escapes, true>},
    {"no-percent", 0, Value::kNone, SetFlag<&CliOptions::percent_escapes, false>},
    {"escapes", 0, Value::kNone, SetFlag<&CliOptions::language_escapes, true>},
    {"no-escapes", 0, Value::kNone, SetFlag<&CliOptions::language_escapes, false>},
    {"utf8", 0, Value::kNone, SetFlag<&CliOptions::utf8, true>},
    {"no-utf8", 0, Value::kNone, SetFlag<&CliOptions::utf8, false>},
    {"limit", 'l', Value::kRequired, ParseLimit},
    {"eol", 0, Value::kRequired, ParseEol},
    {"report", 0, Value::kOptional, SetReport},
    {"lang", 0, Value::kRequired, ParseLanguage},
    {"output", 'o', Value::kRequired, SetOutput},
    {"in-place", 'i', Value::kNone, SetFlag<&CliOptions::in_place, true>},
    {"max-seconds", 0, Value::kRequired, ParseSeconds},
    {"thorough", 0, Value::kNone, SetFlag<&CliOptions::thorough, true>},
    {"classic", 0, Value::kNone, SetFlag<&CliOptions::thorough, false>},
    {"lossy", 0, Value::kNone, SetFlag<&CliOptions::lossy, true>},
    {"detect", 0, Value::kNone, SetFlag<&CliOptions::detect, true>},
    {"threads", 0, Value::kRequired, ParseThreads},
    {"help", 'h', Value::kNone, SetFlag<&CliOptions::help, true>},
    {"version", 0, Value::kNone, SetFlag<&CliOptions::version, true>},
};

// Names must match in full and in the same letter case: an abbreviation such as "--thor" is
// unknown.
const KnownOption* FindLong(std::string_view name) {
  for (const auto& option : kKnownOptions)
    if (option.long_name == name) return &option;
  return nullptr;
}

// Rows without a short form hold 0, which no character of a command-line word can equal, since
// such words end at their first NUL.
const KnownOption* FindShort(char name) {
  for (const auto& option : kKnownOptions)
    if (option.short_name == name) return &option;
  return nullptr;
}

// Reads the words once, from first to last. It keeps a reference to the list, and the values it
// passes on are views into it, so the list must outlive the reader.
class ArgumentReader {
 public:
  explicit ArgumentReader(const std::vector<std::string>& args) : args_(args) {}

  std::string Run(CliOptions& options) {
    bool only_files = false;
    for (index_ = 0; index_ < args_.size(); ++index_) {
      const std::string& arg = args_[index_];
      std::string error;
      // A lone "-" counts as a file, as does an empty word. The only_files test comes first, so
      // after "--" even "-i" or a second "--" is a file name.
      if (only_files || arg == "-" || arg.empty() || arg[0] != '-') {
        options.files.push_back(arg);
      } else if (arg == "--") {
        only_files = true;
      } else if (arg.starts_with("--")) {
        error = ReadLong(std::string_view(arg).substr(2), options);
      } else {
        error = ReadShortCluster(std::string_view(arg).substr(1), options);
      }
      if (!error.empty()) return error;
    }
    return {};
  }

 private:
  // Takes the next word as a value whatever it looks like: "-l -5" gives the limit -5, and "-o -i"
  // names a file "-i". Moving index_ on keeps the loop in Run from reading that word again.
  bool NextValue(std::string_view& value) {
    if (index_ + 1 >= args_.size()) return false;
    value = args_[++index_];
    return true;
  }

  std::string ReadLong(std::string_view body, CliOptions& options) {
    const std::size_t equals = body.find('=');
    // Without "=", find gives npos and the name is the whole body. Only the first "=" splits, so
    // "--output=a=b" names the file "a=b".
    const std::string_view name = body.substr(0, equals);
    const KnownOption* option = FindLong(name);
    if (option == nullptr) return "unknown option '--" + std::string(name) + "'";
    std::string_view value;
    // With "=" the value may be empty, and the apply function judges it. Without it, only a
    // required value is fetched from the next word, so in "--report json" the word json becomes an
    // input file.
    if (equals != std::string_view::npos) {
      if (option->value == Value::kNone)
        return "option '--" + std::string(name) + "' takes no value";
      value = body.substr(equals + 1);
    } else if (option->value == Value::kRequired && !NextValue(value)) {
      return "option '--" + std::string(name) + "' needs a value";
    }
    return option->apply(value, options);
  }

  // "-ih" sets both flags; "-fkoi8" and "-f koi8" both give the source.
  std::string ReadShortCluster(std::string_view body, CliOptions& options) {
    // Flags are applied one by one until a letter that takes a value, which ends the cluster: "-if
    // koi8" sets in_place, then reads the source from the next word.
    for (std::size_t k = 0; k < body.size(); ++k) {
      const KnownOption* option = FindShort(body[k]);
      if (option == nullptr) return "unknown option '-" + std::string(1, body[k]) + "'";
      if (option->value == Value::kNone) {
        option->apply({}, options);
        continue;
      }
      // The rest of the word is the value as it stands, with no "=" removed: "-o=x" names the file
      // "=x". No short option has an optional value, so an empty rest always needs the next word.
      std::string_view value = body.substr(k + 1);
      if (value.empty() && !NextValue(value))
        return "option '-" + std::string(1, body[k]) + "' needs a value";
      return option->apply(value, options);
    }
    return {};
  }

  const std::vector<std::string>& args_;
  // Shared by Run and NextValue: the position of the word last taken, be it an option, a file or a
  // value.
  std::size_t index_ = 0;
};

// Rules between options, tested on the final values; the first one broken gives the message.
std::string CheckCombination(const CliOptions& options) {
  // Help and version excuse any odd combination, but not a word that failed to parse: that error
  // was returned before this point.
  if (options.help || options.version) return {};
  if (options.in_place && !options.output.empty()) return "-i and -o cannot be used together";
  if (options.detect && (options.in_place || !options.output.empty()))
    return "--detect converts nothing, so it takes neither -i nor -o";
  // This looks at the value and not at whether --from was given, so "--detect --from auto" passes.
  if (options.detect && options.source != kAuto)
    return "--detect finds the source itself; it takes no --from";
  // No file at all is fine with -o: standard input is then the single input.
  if (!options.output.empty() && options.files.size() > 1)
    return "-o takes a single input; use -i to convert several files in place";
  if (options.in_place) {
    if (options.files.empty()) return "-i needs at least one file";
    // This finds "-" wherever it stands among the files, also after "--", because Run stores it
    // the same way in both cases.
    if (std::find(options.files.begin(), options.files.end(), "-") != options.files.end())
      return "-i cannot replace standard input";
  }
  return {};
}

}  // namespace

// The where text opens the message, so each caller can name the place its value came from. On an
// error threads is left untouched; 0 and 1025 are both refused.
std::string ParseThreadCount(std::string_view value, std::string_view where, int& threads) {
  long long number = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (value.empty() || ec != std::errc() || end != value.data() + value.size() || number < 1 ||
      number > kMostThreads) {
    return std::string(where) + " needs a whole number of threads from 1 to " +
           std::to_string(kMostThreads) + ", not '" + std::string(value) + "'";
  }
  threads = static_cast<int>(number);
  return {};
}

ParseOutcome ParseOptions(const std::vector<std::string>& args) {
  ParseOutcome outcome;
  // On an error the options hold whatever was set before the bad word, so a caller must look at
  // error before using them.
  outcome.error = ArgumentReader(args).Run(outcome.options);
  if (outcome.error.empty()) outcome.error = CheckCombination(outcome.options);
  return outcome;
}

// The text is one raw string literal, printed with its spaces and line ends as typed; a closing
// parenthesis followed directly by a double quote would end it early. Defaults and limits quoted
// in it are not taken from the code, so a change to an option must be made here too.
std::string UsageText() {
  return R"(Usage: lumar-cli [OPTIONS] [FILE ...]
Repairs Russian text that arrived in the wrong character encoding. Each FILE (standard
input when there is none, or for "-") is converted and written to standard output.

  -f, --from CP          source code page: auto, windows-1251, ibm866, koi8-r,
                         iso-8859-5 or their usual aliases (default auto)
  -t, --to CP            target: windows-1251, ibm866, koi8-r, iso-8859-5, utf-8
                         or their usual aliases (default utf-8)
      --base64, --no-base64   decode Base64 lines (default off)
      --qp, --no-qp           decode quoted-printable (default off)
      --html, --no-html       turn HTML into text (default off)
      --mime, --no-mime       decode the encoded-words of mail headers (=?koi8-r?B?...?=,
                              =?windows-1251?Q?...?=) and file names (filename*=UTF-8''%D0...)
                              (default on); a wrong charset label is found out by detection
      --percent, --no-percent decode percent escapes, as in URLs (%D0%9F) (default off)
      --escapes, --no-escapes decode string escapes: \u041f, \u{41f}, \xcf, \317
                              (default off)
      --utf8, --no-utf8       decode UTF-8 (default on)
  -l, --limit N          detection limit in percent (default 80)
      --eol auto|lf|crlf line ends written; auto follows the input's first line end
      --report[=text|json]  the run's report on standard error
      --lang en|ru       language of the report texts (default en)
  -o, --output FILE      write there instead of standard output (one input only)
  -i, --in-place         replace each input file by its result
      --max-seconds S    stop detection after S seconds
      --classic          the original search alone: the first reading past the limit
                         wins, unweighed
      --thorough         (the default) once a reading passes the limit, weigh every
                         reading of up to one conversion more that reaches it too
                         with the letter model of Russian on up to 300 words; claim
                         the winner only when it is confirmed
      --lossy            an 8-bit target writes "?" for a character it cannot hold,
                         instead of refusing the input
      --detect           convert nothing: print for each input its source code page
                         (KOI8-R, windows-1251, IBM866, ISO-8859-5, UTF-8), the steps
                         found and the confidence; exit 1 if one is not recognised
      --threads N        threads to use (default: LUMAR_THREADS, else every core)
  -h, --help             show this help
      --version          show the version

A well-formed UTF-8 input is read as Unicode: characters outside Cyrillic pass through,
and the UTF-8 era's mix-ups (UTF-8 read as Windows-1251, KOI8-R, Latin-1 and the like,
up to three times over; a code page read as another) are undone.

Exit status: 0 converted (or right as it was); 1 not recognised for some input: its text
is written exactly as it came and -i leaves the file untouched; 2 usage error, a file that
cannot be read or written, a character the 8-bit target cannot hold, or a text to convert
that holds a NUL byte (its result would end there: nothing is written).
Ctrl-C stops detection and keeps the best result so far; a second Ctrl-C aborts.

Any size of input is converted piece by piece in a few megabytes of memory, and the
output starts before the input ends. With an explicit source and --no-utf8 no line
depends on another, so GNU parallel can split a large input at line ends:
  parallel --pipe --keep-order lumar-cli -f koi8 -t utf-8 --no-utf8 < big.txt > out.txt
)";
}

}  // namespace lumar::cli
