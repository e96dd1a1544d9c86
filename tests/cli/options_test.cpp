/*
 * Checks how a command line becomes CliOptions or an error text, without converting anything. Each
 * test hands ParseOptions a list of arguments and reads back the outcome: an empty error means the
 * options can be used, and any other text is a refusal. Defaults come first, then code page names,
 * the ways to write a value, switches, and the combinations that must be refused.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

namespace lumar::cli {
namespace {

TEST(ParseOptions, DefaultsConvertStandardInputFromAutoToUtf8) {
  const ParseOutcome parsed = ParseOptions({});
  ASSERT_EQ(parsed.error, "");
  const CliOptions& o = parsed.options;
  EXPECT_EQ(o.source, kAuto);
  // UTF-8 output isn't a code page of its own: it is the target kWindows together with
  // utf8_output. Testing the target alone can't tell it from plain Windows-1251.
  EXPECT_EQ(o.target, kWindows);
  EXPECT_TRUE(o.utf8_output);
  EXPECT_FALSE(o.base64 || o.quoted_printable || o.html);
  EXPECT_TRUE(o.utf8);
  EXPECT_EQ(o.limit, 80);
  EXPECT_EQ(o.eol, EolChoice::kAuto);
  EXPECT_EQ(o.report, ReportKind::kNone);
  EXPECT_TRUE(o.english);
  EXPECT_TRUE(o.files.empty());
}

TEST(ParseOptions, CodePageNamesAsIconvAndTheBoxesHaveThem) {
  // Letter case doesn't matter, for Cyrillic names too: both "КОИ-8" and "кои-8" give kKoi8.
  const std::pair<const char*, CodePageId> sources[] = {
      {"auto", kAuto},
      {"AUTO", kAuto},
      {"windows", kWindows},
      {"windows-1251", kWindows},
      {"CP1251", kWindows},
      {"dos", kDos},
      {"Dos", kDos},
      {"ibm866", kDos},
      {"cp866", kDos},
      {"866", kDos},
      {"koi8", kKoi8},
      {"KOI-8", kKoi8},
      {"koi8-r", kKoi8},
      {"iso", kIso},
      {"ISO 8859-5", kIso},
      {"iso8859-5", kIso},
      {"\xD0\x94\xD0\xBE\xD1\x81", kDos},     // Дос
      {"\xD0\x9A\xD0\x9E\xD0\x98-8", kKoi8},  // КОИ-8
      {"\xD0\xBA\xD0\xBE\xD0\xB8-8", kKoi8},  // кои-8
  };
  for (const auto& [name, id] : sources) {
    const ParseOutcome parsed = ParseOptions({"--from", name});
    ASSERT_EQ(parsed.error, "") << name;
    EXPECT_EQ(parsed.options.source, id) << name;
  }
  // The third value is what separates "utf-8" from "windows", as both give kWindows.
  const std::tuple<const char*, CodePageId, bool> targets[] = {
      {"utf-8", kWindows, true},    {"UTF8", kWindows, true},
      {"windows", kWindows, false}, {"Windows-1251", kWindows, false},
      {"dos", kDos, false},         {"IBM866", kDos, false},
      {"koi8", kKoi8, false},       {"KOI8-R", kKoi8, false},
      {"iso", kIso, false},         {"ISO-8859-5", kIso, false},
  };
  for (const auto& [name, id, utf8] : targets) {
    const ParseOutcome parsed = ParseOptions({"-t", name});
    ASSERT_EQ(parsed.error, "") << name;
    EXPECT_EQ(parsed.options.target, id) << name;
    EXPECT_EQ(parsed.options.utf8_output, utf8) << name;
  }
}

// Names that only begin like ours name other code pages: taking them for ours would
// convert into the wrong one with exit 0.
TEST(ParseOptions, OtherCodePagesAreRefusedWithTheAcceptedNames) {
  // The last three are refused for other reasons: utf-8 is a target only, auto is a source only,
  // and an empty name must not fall back to the default.
  const std::vector<std::vector<std::string>> refused = {
      {"-t", "windows-1252"}, {"-t", "iso-8859-1"}, {"-f", "iso-8859-1"}, {"-f", "koi8-u"},
      {"-f", "dosx"},         {"-f", "w"},          {"-t", "k"},          {"-f", "utf-8"},
      {"-t", "auto"},         {"-f", ""},
  };
  for (const auto& args : refused) {
    const ParseOutcome parsed = ParseOptions(args);
    ASSERT_NE(parsed.error, "") << args[0] << " " << args[1];
    // The message must quote the name as typed, so the empty one shows up as ''.
    EXPECT_NE(parsed.error.find("'" + args[1] + "'"), std::string::npos) << parsed.error;
    EXPECT_NE(parsed.error.find("koi8-r"), std::string::npos) << parsed.error;
    EXPECT_NE(parsed.error.find("ibm866, cp866, 866"), std::string::npos) << parsed.error;
    // Holds in both directions: the list of accepted names must offer utf-8 after -t and must not
    // offer it after -f, where it would be refused again.
    EXPECT_EQ(parsed.error.find("utf-8, utf8") != std::string::npos, args[0] == "-t")
        << parsed.error;
  }
}

TEST(ParseOptions, ValuesInEveryForm) {
  // The value -5 begins with a dash, yet after -l or --limit it has to be taken as the value, not
  // as another option.
  const std::vector<std::vector<std::string>> forms = {{"-f", "koi8", "-l", "-5"},
                                                       {"-fkoi8", "-l-5"},
                                                       {"--from=koi8", "--limit=-5"},
                                                       {"--from", "koi8", "--limit", "-5"}};
  for (const auto& args : forms) {
    const ParseOutcome parsed = ParseOptions(args);
    ASSERT_EQ(parsed.error, "") << args[0];
    EXPECT_EQ(parsed.options.source, kKoi8);
    EXPECT_EQ(parsed.options.limit, -5);
  }
}

TEST(ParseOptions, SwitchesAndLaterOnesWin) {
  // The order of the arguments matters. --no-qp comes after --qp and wins. The bare --report is
  // followed by --lang, which must stay an option of its own and not become the report's kind. A
  // lone "-" counts as an input, and after "--" even "-b.txt" is a file name.
  const CliOptions o = ParseOptions({"--base64", "--qp", "--html", "--no-utf8", "--no-qp", "--eol",
                                     "crlf", "--report", "--lang", "ru", "--max-seconds", "2.5",
                                     "a.txt", "-", "--", "-b.txt"})
                           .options;
  EXPECT_TRUE(o.base64);
  EXPECT_FALSE(o.quoted_printable);
  EXPECT_TRUE(o.html);
  EXPECT_FALSE(o.utf8);
  EXPECT_EQ(o.eol, EolChoice::kCrLf);
  EXPECT_EQ(o.report, ReportKind::kText);
  EXPECT_FALSE(o.english);
  ASSERT_TRUE(o.max_seconds.has_value());
  EXPECT_DOUBLE_EQ(*o.max_seconds, 2.5);
  EXPECT_EQ(o.files, (std::vector<std::string>{"a.txt", "-", "-b.txt"}));
  EXPECT_EQ(ParseOptions({"--report=json"}).options.report, ReportKind::kJson);
  // Short switches can be joined: -i still counts with another letter behind it.
  EXPECT_TRUE(ParseOptions({"-ih", "x"}).options.in_place);
}

TEST(ParseOptions, UsageErrors) {
  // Numbers must be whole and in range: "80%" fails for its trailing sign, and 99999999999 is
  // beyond a 32-bit int. --limit may be negative, as tested above, but --max-seconds may not.
  const std::vector<std::vector<std::string>> bad = {
      {"--from", "utf-8"},  // no such source code page: not Auto
      {"--from", "x"},
      {"--from", ""},
      {"--to", "latin1"},
      {"--to", "auto"},
      {"--limit", "eighty"},
      {"--limit", "80%"},
      {"--limit", "99999999999"},
      {"--limit"},
      {"--eol", "cr"},
      {"--report=xml"},
      {"--lang", "de"},
      {"--max-seconds", "-1"},
      {"--max-seconds", "soon"},
      {"--bogus"},
      {"-x"},
      {"--base64=yes"},
      {"-o", "out.txt", "a.txt", "b.txt"},  // -o takes one input
      {"-i", "-o", "out.txt", "a.txt"},
      {"-i"},       // nothing to replace
      {"-i", "-"},  // standard input cannot be replaced
  };
  for (const auto& args : bad) {
    std::string joined;
    // Joined only so that a failure shows which command line was wrongly accepted.
    for (const auto& a : args) joined += a + " ";
    EXPECT_NE(ParseOptions(args).error, "") << joined;
  }
}

TEST(ParseOptions, HelpAndVersionNeedNoInputs) {
  EXPECT_TRUE(ParseOptions({"--help"}).options.help);
  EXPECT_TRUE(ParseOptions({"--version"}).options.version);
  // -i without a file is an error by itself, as UsageErrors shows; --help lifts that demand.
  EXPECT_EQ(ParseOptions({"-i", "--help"}).error, "");
  EXPECT_NE(UsageText().find("--in-place"), std::string::npos);
}

}  // namespace
}  // namespace lumar::cli
