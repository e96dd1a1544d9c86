/*
 * Checks quoted-printable decoding, from a single step up to whole texts in DecodeQuoted, which
 * also runs the HTML pass when asked. Lines ending in a soft break '=' are judged together as a
 * group. Groups stay exactly as they were until one is dense enough in escapes or, with HTML on,
 * holds a tag; from then on later groups are joined, trimmed and decoded too. The tables compare
 * both the changed text and the returned flag.
 */
#include "decoders/quoted_printable.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/windows1251.h"

namespace lumar {
namespace {

std::string W(std::string_view utf8) {
  return Utf8ToWindows1251(utf8);
}

// "Привет" and "мир" in Windows-1251 escapes.
constexpr const char* kPrivet = "=CF=F0=E8=E2=E5=F2";
// Three escapes, against six in kPrivet; the density cases below count on these numbers.
constexpr const char* kMir = "=EC=E8=F0";

struct Case {
  const char* name;
  TextLines input;
  TextLines expected;
  // What DecodeQuoted must return: true once any group was decoded.
  bool decoded;
};

void RunCases(const std::vector<Case>& cases, bool quoted_printable, bool html) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextLines text = c.input;
    EXPECT_EQ(DecodeQuoted(text, quoted_printable, html), c.decoded);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(QuotedPrintableStep, EscapesAndPlainCharacters) {
  struct StepCase {
    std::string rest;
    char output;
    std::size_t consumed;
    bool escape;
  };
  // The flag tells an escaped '=' from a plain one: =3D and a lone '=' both put out '=', but take
  // three characters and one. The row with E0 and E1 after the '=' has bytes that are negative
  // where char is signed, and they must not pass for hex digits.
  const std::vector<StepCase> cases = {
      {"=CFabc", '\xCF', 3, true}, {"=cf", '\xCF', 3, true},     {"=0D", '\r', 3, true},
      {"=3D", '=', 3, true},       {"=C", '=', 1, false},        {"=CG", '=', 1, false},
      {"=G1", '=', 1, false},      {"=", '=', 1, false},         {"a=CF", 'a', 1, false},
      {"\xCF", '\xCF', 1, false},  {"=\xE0\xE1", '=', 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rest);
    const auto step = QuotedPrintableStepAt(c.rest);
    EXPECT_EQ(step.output, c.output);
    EXPECT_EQ(step.consumed, c.consumed);
    EXPECT_EQ(step.escape, c.escape);
  }
}

// The limit lies between the first two rows: six escapes to ten plain characters are enough, five
// are not.
TEST(DecodeQuoted, DensityOfEscapesDecidesTheFirstGroup) {
  const std::string ten_plain = " world 123";  // 10 plain characters, none trimmed away
  RunCases(
      {
          {"10 plain and 6 escapes decode",
           {std::string(kPrivet) + ten_plain},
           {W("Привет") + ten_plain},
           true},
          {"10 plain and 5 escapes do not",
           {"=CF=F0=E8=E2=E5" + ten_plain},
           {"=CF=F0=E8=E2=E5" + ten_plain},
           false},
          {"only escapes decode", {kPrivet}, {W("Привет")}, true},
          {"one escape among thirty characters stays",
           {"Price is 5 =3D five roubles today"},
           {"Price is 5 =3D five roubles today"},
           false},
          {"lower-case hex decodes", {"=cf=f0=e8=e2=e5=f2"}, {W("Привет")}, true},
          {"escaped CR LF stays inside the decoded line",
           {std::string(kPrivet) + "=0D=0A" + kMir},
           {W("Привет") + "\r\n" + W("мир")},
           true},
      },
      true, false);
}

// Trimming comes before decoding, so a blank written as =20 survives at the start of a line. A
// trimmed line of three characters such as "ab=" is not joined to the next, while "and=" with four
// is. In the row with a split escape, the two lines together have 25 plain characters to 10
// escapes and stay; the second is then judged alone, with one plain character to nine escapes, and
// its "1" is plain text.
TEST(DecodeQuoted, SoftLineBreaksAndLaterGroups) {
  RunCases(
      {
          {"soft break joins without a separator",
           {std::string(kPrivet) + "=", std::string("=20") + kMir},
           {W("Привет мир")},
           true},
          {"joined lines are trimmed first",
           {std::string("  ") + kPrivet + "=\t", std::string("   =20") + kMir + " "},
           {W("Привет мир")},
           true},
          {"short line ending in '=' keeps it and is not joined",
           {kPrivet, " ab= ", "cd"},
           {W("Привет"), "ab=", "cd"},
           true},
          {"last line loses its '=' when decoded", {std::string(kMir) + "="}, {W("мир")}, true},
          {"once decoded, every later group is decoded and trimmed",
           {kPrivet, "  plain text here  ", "\tand=", "here"},
           {W("Привет"), "plain text here", "andhere"},
           true},
          {"lines before the first decoded group stay exactly",
           {"  Leading blanks stay ", "", kPrivet},
           {"  Leading blanks stay ", "", W("Привет")},
           true},
          {"an undecoded group does not swallow the lines it joined",
           {"plain text line=", "more plain words=", kPrivet},
           {"plain text line=", "more plain words=", W("Привет")},
           true},
          {"a short line inside an undecoded group is judged on its own",
           {"a long line of plain words=", "ab=", kPrivet},
           {"a long line of plain words=", "ab=", W("Привет")},
           true},
          {"a group may start on the digits of an escape split by a soft break",
           {"Ordinary words, and then =4=", std::string("1") + kPrivet + kMir},
           {"Ordinary words, and then =4=", "1" + W("Приветмир")},
           true},
          {"broken escapes and '=' near the end pass through as plain",
           {kPrivet, "a=Fg b=4"},
           {W("Привет"), "a=Fg b=4"},
           true},
          {"empty lines after a decoded group stay as empty lines",
           {kPrivet, "", "   "},
           {W("Привет"), "", ""},
           true},
      },
      true, false);
}

// A long plain text with soft breaks on every line: each line starts a group that reaches
// the end, and only the dense last line decodes.
TEST(DecodeQuoted, LongSoftBrokenPlainTextBeforeAnEncodedLine) {
  // Even the last plain line joined with the encoded one stays: it brings 31 plain characters
  // against 9 escapes.
  TextLines text(3000, W("Обычная строка текста без кодов="));
  text.push_back(std::string(kPrivet) + kMir);
  TextLines expected = text;
  expected.back() = W("Приветмир");
  EXPECT_TRUE(DecodeQuoted(text, true, true));
  EXPECT_EQ(text, expected);
}

TEST(DecodeQuoted, NothingToDecodeLeavesTheTextAlone) {
  // Outer blanks, an empty line, a '=' with no hex digits after it and a short line ending in '='
  // must all come back unchanged, as nothing here sets off decoding.
  const TextLines text = {W("  Добрый день!  "), "", W("Цена: 5 = пять"), "ab=", "x"};
  for (const bool qp : {true, false}) {
    for (const bool html : {true, false}) {
      // With both switches off there is no pass to test.
      if (!qp && !html) continue;
      SCOPED_TRACE(testing::Message() << "qp=" << qp << " html=" << html);
      TextLines copy = text;
      EXPECT_FALSE(DecodeQuoted(copy, qp, html));
      EXPECT_EQ(copy, text);
      TextLines empty;
      EXPECT_FALSE(DecodeQuoted(empty, qp, html));
      EXPECT_TRUE(empty.empty());
    }
  }
}

TEST(DecodeQuoted, PassesFollowTheirSwitches) {
  // The first <b> sets off the decoding, and the groups after it are trimmed and joined at soft
  // breaks even though quoted-printable is off.
  RunCases(
      {{"HTML only: escapes stay, groups before the first tag stay",
        {"  First line  ", std::string(kPrivet), "<b>" + W("Жирный") + "</b> ", "  next=", "line"},
        {"  First line  ", kPrivet, W("Жирный"), "nextline"},
        true}},
      false, true);
  RunCases({{"quoted-printable only: tags stay",
             {std::string(kPrivet) + "<b>"},
             {W("Привет") + "<b>"},
             true}},
           true, false);
  // The escaped <b> turns into a tag only after the HTML pass is over, so it stays as text, while
  // the plain <i> is gone.
  RunCases({{"both: the HTML pass runs before the escapes are decoded",
             {std::string("=3Cb=3E") + kPrivet + "<i>"},
             {"<b>" + W("Привет")},
             true}},
           true, true);
}

}  // namespace
}  // namespace lumar
