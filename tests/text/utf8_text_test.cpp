// Well-formed UTF-8 decides whether an input is read as Unicode, so every rule of the form
// is held here.

#include "text/utf8_text.h"
#include "text/utf8_validation.h"

#include <gtest/gtest.h>

#include <string>

namespace lumar {
namespace {

// One input and whether it is well-formed UTF-8. The name also becomes part of the test's name, so
// it has to be unique and made of letters, digits or underscores, as GoogleTest demands.
struct FormCase {
  const char* name;
  std::string bytes;
  bool well_formed;
};

class Utf8Form : public ::testing::TestWithParam<FormCase> {};

// Runs one input through the validator and the decoder, which must agree. The decoded text is
// looked at only for well-formed input, where encoding it again has to give back the same bytes.
TEST_P(Utf8Form, IsTold) {
  const FormCase& c = GetParam();
  EXPECT_EQ(ValidateUtf8(c.bytes), c.well_formed);
  std::u32string decoded;
  EXPECT_EQ(DecodeUtf8(c.bytes, decoded), c.well_formed);
  if (c.well_formed) {
    EXPECT_EQ(EncodeUtf8(decoded), c.bytes);
  }
}

// The bad inputs each break one rule: C0 AF and E0 80 AF are longer spellings of "/" (2F), and F4
// 90 80 80 comes to 0x110000, one past the last code point. Where a letter follows a hex escape,
// the literal is cut in two, since "\x80a" would be read as one escape with three digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Form,
    ::testing::Values(
        FormCase{"Empty", "", true}, FormCase{"Ascii", "plain text, 123\n", true},
        FormCase{"Russian", "Съешь же ещё — «Ёлки» № 5 €", true},
        FormCase{"CjkAndEmoji", "日本語 🙂", true},
        FormCase{"LongAsciiThenRussian", std::string(40, 'a') + "Привет", true},
        FormCase{"Cp866Raz", "\xE0\xA0\xA7", true},  // "раз" in CP866 is U+0827 by chance
        FormCase{"Windows1251Russian", "\xCF\xF0\xE8\xE2\xE5\xF2", false},
        FormCase{"LoneContinuation", "a\x80", false}, FormCase{"TruncatedAtEnd", "\xD0", false},
        FormCase{"OverlongSlash", "\xC0\xAF", false},
        FormCase{"OverlongThreeBytes", "\xE0\x80\xAF", false},
        FormCase{"Surrogate", "\xED\xA0\x80", false},
        FormCase{"AboveUnicode", "\xF4\x90\x80\x80", false},
        FormCase{"LeadF5", "\xF5\x80\x80\x80", false},
        FormCase{"TwoByteRunBrokenLate", "ПриветПриветПривет\xD0", false},
        FormCase{"BoxDrawingAndPrivateUse", "п÷я─п╦ \xEE\x80\x80 \xEF\xBF\xBF", true},
        FormCase{"ThreeByteTruncatedAtEnd", "—\xE2\x80", false},
        FormCase{"ThreeByteLastByteNoContinuation",
                 "\xE2\x80"
                 "a",
                 false},
        FormCase{"ThreeByteSecondByteNoContinuation",
                 "\xEF"
                 "a\xBF",
                 false},
        FormCase{"LargeTextCountedFirst", std::string(5000, 'a') + "Ёлки — ─🙂", true},
        FormCase{"LargeTextBrokenLate", std::string(5000, 'a') + "Ёлки\xE2\x94", false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(HasNonAscii, FindsTheFirstHighByteAnywhere) {
  EXPECT_FALSE(HasNonAscii(std::string(100, 'x')));
  // The high byte is the last of 100, so a search that stops short of the end would miss it.
  EXPECT_TRUE(HasNonAscii(std::string(99, 'x') + "\x80"));
  EXPECT_FALSE(HasNonAscii(""));
}

TEST(ReadUtf8Char, GivesCodePointAndLength) {
  // The characters take 2, 3 and 4 bytes, so they start at offsets 0, 2 and 5, and offset 1 falls
  // inside the first one.
  const std::string text = "Я€🙂";
  EXPECT_EQ(ReadUtf8Char(text, 0).code_point, U'Я');
  EXPECT_EQ(ReadUtf8Char(text, 0).length, 2u);
  EXPECT_EQ(ReadUtf8Char(text, 2).code_point, U'€');
  EXPECT_EQ(ReadUtf8Char(text, 5).code_point, U'🙂');
  EXPECT_EQ(ReadUtf8Char(text, 5).length, 4u);
  EXPECT_EQ(ReadUtf8Char(text, 1).length, 0u);  // a continuation byte starts nothing
}

}  // namespace
}  // namespace lumar
