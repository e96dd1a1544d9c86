#include "decoders/language_escapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumar {
namespace {

// The false says that the text is not Unicode, so characters are written in the code page that
// follows.
constexpr WrittenForm kWindows{false, Charset::kWindows1251};

struct Case {
  const char* name;
  std::string line;
  std::string expected;  // the line itself when nothing is decoded
};

// Escaped characters in Windows-1251, the code page these lines are read in.
TEST(LanguageEscapesTest, DecodesRunsThatStandForNonAsciiText) {
  const std::vector<Case> cases = {
      {"json_string", R"({"name": "\u041f\u0440\u0438\u0432\u0435\u0442"})",
       "{\"name\": \"\xCF\xF0\xE8\xE2\xE5\xF2\"}"},
      {"upper_case_hex", R"(\u041F)", "\xCF"},
      {"braced", R"(\u{41f}\u{2014}\u{ab})", "\xCF\x97\xAB"},
      {"typography", R"(\u00ab\u0401\u00bb \u2116\u2026)", "\xAB\xA8\xBB \xB9\x85"},
      {"long_form", R"(\U0000041f)", "\xCF"},
      {"byte_escapes_utf8", R"(b'\xd0\x9f\xd1\x80')", "b'\xD0\x9F\xD1\x80'"},
      {"byte_escapes_windows1251", R"(\xcf\xf0)", "\xCF\xF0"},
      {"octal_bytes", R"("\320\237\321\200")", "\"\xD0\x9F\xD1\x80\""},
      {"ascii_escape_inside_a_run", R"(\u041f\u0020\u0440)", "\xCF \xF0"},
      {"braced_byte_form", R"(\x{41f})", "\xCF"},
      {"character_the_page_lacks_stays", R"(\u041f\ud83d\ude00\u0440 \u00e9)",
       "\xCF\\ud83d\\ude00\xF0 \\u00e9"},
      {"ascii_only_escapes_stay", R"(\u0041\x41\101 \n \t \")", R"(\u0041\x41\101 \n \t \")"},
      {"escaped_backslash_stays", R"(\\u041f)", R"(\\u041f)"},
      {"backslash_pair_then_escape", R"(\\\u041f)", "\\\\\xCF"},
      {"lone_high_surrogate_stays", R"(\ud83d!)", R"(\ud83d!)"},
      {"lone_low_surrogate_stays", R"(\ude00)", R"(\ude00)"},
      {"high_surrogate_then_letter", R"(\ud83d\u041f)", "\\ud83d\xCF"},
      {"code_zero_stays", R"(\u0000\x00\000)", R"(\u0000\x00\000)"},
      {"too_large_stays", R"(\u{110000}\U00110000)", R"(\u{110000}\U00110000)"},
      {"braced_with_leading_zeros_up_to_six_digits", R"(\u{00041f} \u{000041f})",
       "\xCF \\u{000041f}"},
      {"short_forms_stay", R"(\u41f \x4 \u{} \u{1234567} \U1F600)",
       R"(\u41f \x4 \u{} \u{1234567} \U1F600)"},
      {"windows_path_stays", R"(C:\Users\x\new)", R"(C:\Users\x\new)"},
      {"trailing_backslash", "\\u041f\\", "\xCF\\"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Text from before the call must not show up in the result, so the line is expected to replace
    // it, not to be added to it. When nothing changes, out is not looked at.
    std::string out = "left over";
    const bool changed = DecodeEscapesLine(c.line, kWindows, out);
    EXPECT_EQ(changed, c.expected != c.line);
    if (changed) {
      EXPECT_EQ(out, c.expected);
    }
  }
}

TEST(LanguageEscapesTest, CharactersAreWrittenInTheCodePageOfTheText) {
  std::string out;
  ASSERT_TRUE(DecodeEscapesLine(R"(\u041f\u0440 \xcf)", WrittenForm{false, Charset::kKoi8R}, out));
  EXPECT_EQ(out, "\xF0\xD2 \xCF");  // the byte escape stays the byte it names
  ASSERT_TRUE(DecodeEscapesLine(R"(\u041f \u00ab)", WrittenForm{false, Charset::kCp866}, out));
  EXPECT_EQ(out, "\x8F \\u00ab");  // Dos has no guillemets
}

TEST(LanguageEscapesTest, CharactersAreWrittenAsUtf8InUnicodeText) {
  std::string out;
  // The surrogates d83d and de00 join into U+1F600, four bytes in UTF-8. \xcf still gives the
  // single byte CF, although that alone is not valid UTF-8.
  ASSERT_TRUE(DecodeEscapesLine(R"(\u041f\ud83d\ude00 \xcf)", WrittenForm{true}, out));
  EXPECT_EQ(out, "\xD0\x9F\xF0\x9F\x98\x80 \xCF");
}

TEST(LanguageEscapesTest, RewritesOnlyTheLinesThatChange) {
  // In the raw literal \n is a backslash and a letter, an escape that stays.
  TextLines text = {R"(a\n)", R"(\u0439)", ""};
  EXPECT_TRUE(DecodeLanguageEscapes(text, kWindows));
  EXPECT_EQ(text, (TextLines{R"(a\n)", "\xE9", ""}));
  TextLines plain = {R"(\"quoted\")"};
  EXPECT_FALSE(DecodeLanguageEscapes(plain, kWindows));
}

}  // namespace
}  // namespace lumar
