#include "cli/options.h"

#include <gtest/gtest.h>

namespace lumar::cli {
namespace {

TEST(ParseOptions, DefaultsConvertStandardInputFromAutoToUtf8) {
  const ParseOutcome parsed = ParseOptions({});
  ASSERT_EQ(parsed.error, "");
  const CliOptions& o = parsed.options;
  EXPECT_EQ(o.source, kAuto);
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

TEST(ParseOptions, CodePageNamesFollowTheFirstLetter) {
  const std::pair<const char*, CodePageId> sources[] = {
      {"auto", kAuto},
      {"AUTO", kAuto},
      {"windows", kWindows},
      {"w", kWindows},
      {"dos", kDos},
      {"Dos", kDos},
      {"koi8", kKoi8},
      {"KOI-8", kKoi8},
      {"koi8-r", kKoi8},
      {"iso", kIso},
      {"ISO 8859-5", kIso},
      {"\xD0\x94\xD0\xBE\xD1\x81", kDos},
      {"\xD0\x9A\xD0\x9E\xD0\x98-8", kKoi8},
  };
  for (const auto& [name, id] : sources) {
    const ParseOutcome parsed = ParseOptions({"--from", name});
    ASSERT_EQ(parsed.error, "") << name;
    EXPECT_EQ(parsed.options.source, id) << name;
  }
  const std::tuple<const char*, CodePageId, bool> targets[] = {
      {"utf-8", kWindows, true}, {"UTF8", kWindows, true}, {"windows", kWindows, false},
      {"dos", kDos, false},      {"koi8", kKoi8, false},   {"iso", kIso, false},
  };
  for (const auto& [name, id, utf8] : targets) {
    const ParseOutcome parsed = ParseOptions({"-t", name});
    ASSERT_EQ(parsed.error, "") << name;
    EXPECT_EQ(parsed.options.target, id) << name;
    EXPECT_EQ(parsed.options.utf8_output, utf8) << name;
  }
}

TEST(ParseOptions, ValuesInEveryForm) {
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
  EXPECT_TRUE(ParseOptions({"-ih", "x"}).options.in_place);
}

TEST(ParseOptions, UsageErrors) {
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
    for (const auto& a : args) joined += a + " ";
    EXPECT_NE(ParseOptions(args).error, "") << joined;
  }
}

TEST(ParseOptions, HelpAndVersionNeedNoInputs) {
  EXPECT_TRUE(ParseOptions({"--help"}).options.help);
  EXPECT_TRUE(ParseOptions({"--version"}).options.version);
  EXPECT_EQ(ParseOptions({"-i", "--help"}).error, "");
  EXPECT_NE(UsageText().find("--in-place"), std::string::npos);
}

}  // namespace
}  // namespace lumar::cli
