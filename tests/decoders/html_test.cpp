/*
 * Checks how HTML tags, entities and numeric references are taken out of Windows-1251 text. Most
 * cases go through DecodeQuoted with only its HTML switch on, so they also see how an unclosed tag
 * is carried from one line group to the next. The last test calls HtmlStepAt directly and checks
 * what a single step puts out, how many characters it takes and how it leaves the inside-a-tag
 * flag.
 */
#include "decoders/html.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "decoders/quoted_printable.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

// The source literals are UTF-8 while the pass works on Windows-1251 bytes, so Cyrillic input and
// expected text both go through here.
std::string W(std::string_view utf8) {
  return Utf8ToWindows1251(utf8);
}

struct Case {
  const char* name;
  TextLines input;
  TextLines expected;
};

// The HTML pass as the stage runs it: over each line group, with the tag state carried.
void RunHtmlCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextLines text = c.input;
    DecodeQuoted(text, false, true);
    EXPECT_EQ(text, c.expected);
  }
}

// Only the exact four characters of <br>, in any letter case, give a line break; <br/> and <br >
// vanish like other tags. A '@' after the '<' keeps it as text. Where something must stay, the <b>
// or <i> pair that vanishes beside it shows that the line was really converted.
TEST(HtmlPass, TagsAndLineBreaks) {
  RunHtmlCases({
      {"bold word", {"<b>" + W("Привет") + "</b>"}, {W("Привет")}},
      {"paragraph with attributes", {"<p class=\"note\" align=left>" + W("Текст")}, {W("Текст")}},
      {"<BR> upper", {W("раз") + "<BR>" + W("два")}, {W("раз") + "\n\r" + W("два")}},
      {"<br> lower", {W("раз") + "<br>" + W("два")}, {W("раз") + "\n\r" + W("два")}},
      {"<Br> mixed", {W("раз") + "<Br>" + W("два")}, {W("раз") + "\n\r" + W("два")}},
      {"<br/> is a plain tag", {W("раз") + "<br/>" + W("два")}, {W("раздва")}},
      {"<br > is a plain tag", {W("раз") + "<br >" + W("два")}, {W("раздва")}},
      {"mail address in angle brackets stays",
       {"<b>" + W("Пишите") + "</b> <ivan@mail.ru>"},
       {W("Пишите") + " <ivan@mail.ru>"}},
      {"'<' with a later '@' and no '>' stays", {"<i>x</i> a < b @ c"}, {"x a < b @ c"}},
      {"lone '<' at the very end stays", {"<b>a</b> <"}, {"a <"}},
  });
}

// A carried tag lasts for one non-empty group at most: it ends after the first '>', before a '<'
// that comes sooner, or at the end of the group, which then vanishes whole. The blank before an
// opening '<' is kept, as in "a " from "a <font size=2".
TEST(HtmlPass, OpenTagIsFollowedIntoTheNextGroup) {
  RunHtmlCases({
      {"less-than sign opens a tag; next group continues it",
       {"<b>" + W("Цена") + "</b> a < b " + W("и дальше"), W("продолжение> конец"),
        W("ещё строка")},
       {W("Цена") + " a ", W(" конец"), W("ещё строка")}},
      {"a next group without '>' vanishes; the one after is converted as usual",
       {"a <font size=2", W("вся строка исчезает"), "<i>ok</i> > x"},
       {"a ", "", "ok > x"}},
      {"a '<' before any '>' ends the carried tag",
       {"x <open", "<b>" + W("жирный") + "</b> > " + W("текст")},
       {"x ", W("жирный") + " > " + W("текст")}},
      {"an empty group takes no step, so the tag goes on past it",
       {"x <open", "", "y > z"},
       {"x ", "", " z"}},
  });
}

// Numbers are taken modulo 65536: 65601 - 65536 and -65471 + 65536 are both 65, the letter A. A
// short reference needs text after it: &#65; decodes with two more characters on the line but not
// with one, while the longer &#0000000065; decodes at the very end.
TEST(HtmlPass, EntitiesAndReferences) {
  RunHtmlCases({
      {"entities in any case",
       {"a&nbsp;b&NBSP;c&Nbsp;d&quot;e&QuOt;f&acute;g&ACUTE;h"},
       {"a b c d\"e\"f'g'h"}},
      {"&#1072; with text after it",
       {"&#1072;bc"},
       {"\xE0"
        "bc"}},
      {"&#65; with two characters after it", {"&#65;xx"}, {"Axx"}},
      {"reference as the last five characters stays", {"<b>x</b>&#65;"}, {"x&#65;"}},
      {"hex reference and &amp; stay", {"<b>x</b>&#x41;abc &amp; &lt;"}, {"x&#x41;abc &amp; &lt;"}},
      {"em dash through Windows-1251",
       {"&#8212;abc"},
       {"\x97"
        "abc"}},
      {"character Windows-1251 lacks", {"&#9731;abc"}, {"?abc"}},
      {"leading blanks and a sign", {"&# 65;ab &#+66;ab"}, {"Aab Bab"}},
      {"negative numbers wrap to 16 bits", {"&#-65471;ab"}, {"Aab"}},
      {"large numbers wrap to 16 bits", {"&#65601;ab"}, {"Aab"}},
      {"long digit runs wrap without overflow", {"&#65536000000000000001072;"}, {"\xE0"}},
      {"leading zeros", {"&#0000000065;"}, {"A"}},
  });
  // All but the last have at least seven characters from the '&' on, so it is their form, not
  // their length, that keeps them as they are.
  const std::vector<std::string> kept = {"&#;abcd",    "&#-;abc",  "&#6 5;ab",
                                         "&#65abcdef", "&#x;abcd", "&#1072"};
  for (const auto& line : kept) {
    SCOPED_TRACE(line);
    TextLines text = {line};
    EXPECT_FALSE(DecodeQuoted(text, false, true));
    EXPECT_EQ(text, TextLines{line});
  }
}

TEST(HtmlStepAt, ReportsConsumedCharactersAndState) {
  struct StepCase {
    std::string rest;
    bool inside_before;
    std::string output;
    std::size_t consumed;
    bool matched;
    bool inside_after;
  };
  const std::vector<StepCase> cases = {
      {"<b>x", false, "", 3, true, false},      {"<BR>x", false, "\n\r", 4, true, false},
      {"&nbsp;x", false, " ", 6, true, false},  {"&acute;", false, "'", 7, true, false},
      {"<open", false, "", 5, true, true},      {"<", false, "<", 1, false, false},
      {"<a@b>", false, "<", 1, false, false},   {"x>y", true, "", 2, true, false},
      {"xyz", true, "", 3, true, false},        {"<b>x>", true, "", 3, true, false},
      {"&#65;xy", false, "A", 5, true, false},  {"&#65;x", false, "&", 1, false, false},
      {"\xE0", false, "\xE0", 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rest);
    // HtmlStepAt changes the flag it is given, so each case passes a copy and compares it
    // afterwards.
    bool inside = c.inside_before;
    const HtmlStep step = HtmlStepAt(c.rest, inside);
    EXPECT_EQ(step.output, c.output);
    EXPECT_EQ(step.consumed, c.consumed);
    EXPECT_EQ(step.matched, c.matched);
    EXPECT_EQ(inside, c.inside_after);
  }
}

}  // namespace
}  // namespace lumar
