/*
 * Checks the decoding of percent escapes such as those in web addresses, for one line with
 * DecodePercentLine and for a whole text with DecodePercentEscapes. Escapes that follow each other
 * directly form a run, and a run is decoded only if it holds a non-ASCII byte.
 */
#include "decoders/percent_escapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumar {
namespace {

struct Case {
  const char* name;
  std::string line;
  std::string expected;  // the line itself when nothing is decoded
};

TEST(PercentEscapesTest, DecodesRunsThatHoldNonAsciiBytes) {
  // %D0%BF%20%D0%BC is one run, so its %20 becomes a blank, while the %20 in a%20b stands alone
  // and stays. The bytes need not be UTF-8: %CF%F0%E8 is decoded as it is. A '%' without two hex
  // digits after it stays and ends the run.
  const std::vector<Case> cases = {
      {"wiki_url", "https://ru.wikipedia.org/wiki/%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82",
       "https://ru.wikipedia.org/wiki/\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"lower_case_digits", "%d0%9f", "\xD0\x9F"},
      {"ascii_escape_inside_a_run", "q=%D0%BF%20%D0%BC&x=1", "q=\xD0\xBF \xD0\xBC&x=1"},
      {"windows1251_bytes", "%CF%F0%E8", "\xCF\xF0\xE8"},
      {"two_runs", "%D0%9F-%D1%80", "\xD0\x9F-\xD1\x80"},
      {"ascii_only_run_stays", "a%20b%2Fc%D0%9F", "a%20b%2Fc\xD0\x9F"},
      {"plus_stays", "%D0%BF+%D0%BC", "\xD0\xBF+\xD0\xBC"},
      {"cut_escape_stays", "%D0%9", "\xD0%9"},
      {"percent_signs_in_prose", "50% of 100%, 5%a, %%, %G0, %", "50% of 100%, 5%a, %%, %G0, %"},
      {"only_ascii_escapes", "path%2Fto%20file", "path%2Fto%20file"},
      {"empty", "", ""},
      {"escape_at_the_very_end", "x%FF", "x\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "left over";
    const bool changed = DecodePercentLine(c.line, out);
    EXPECT_EQ(changed, c.expected != c.line);
    if (changed) {
      EXPECT_EQ(out, c.expected);
    }
  }
}

TEST(PercentEscapesTest, RewritesOnlyTheLinesThatChange) {
  // The result is true as soon as one line changes, here the second.
  TextLines text = {"plain 100%", "%D0%9F", ""};
  EXPECT_TRUE(DecodePercentEscapes(text));
  EXPECT_EQ(text, (TextLines{"plain 100%", "\xD0\x9F", ""}));
  TextLines plain = {"a%20b", "c"};
  EXPECT_FALSE(DecodePercentEscapes(plain));
  EXPECT_EQ(plain, (TextLines{"a%20b", "c"}));
}

}  // namespace
}  // namespace lumar
