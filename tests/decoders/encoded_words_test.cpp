/*
 * Runs a table of header lines through FindEncodedSpans and compares each span it gives with the
 * expected one: where it lies in the line, its charset, its decoded bytes, its problem and its
 * parameter name. The lines hold encoded words (=?charset?B or Q?payload?=) and parameter values
 * (name*=charset'language'value). The bytes are compared in the charset the span names, with no
 * conversion. Two more tests cover the switches for the kinds of word, and ContinuesEncodedWords,
 * which tells whether a folded header line goes on from one word to another.
 */
#include "decoders/encoded_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumar {
namespace {

// What one span should be: the text it replaces, its charset and its payload.
struct Expected {
  std::string replaced{};
  std::string charset{};
  // Empty in every case whose problem is set: =F0=Z1 gives no bytes at all, although =F0 alone
  // would decode, while the replaced text and the charset are still filled in.
  std::string bytes{};
  EncodedProblem problem = EncodedProblem::kNone;
  // The name without its marks: filename*= and filename*0*= both give filename. The test derives
  // the expected form from this field, so it must stay empty for an encoded word and be filled for
  // a parameter value.
  std::string parameter{};
};

struct Case {
  const char* name;
  std::string line;
  // Empty when the line holds nothing to replace.
  std::vector<Expected> spans{};
  // The first switch is for B words, the second for Q words; parameter values are not found either
  // when the second is off. Left out, both are on.
  EncodedWordKinds kinds{};
};

// Neighbouring words become one span when they share a charset, in any letter case, and only
// blanks part them. Each payload is decoded before the bytes are joined: 0A== gives D0 and nw==
// gives 9F, which make a UTF-8 letter only together. A malformed word stays a span of its own and
// also keeps its neighbours apart.
const std::vector<Case>& Cases() {
  // The literal with an empty payload is written in two parts because two question marks and a '='
  // in a row are the trigraph for '#' where trigraphs are in force.
  static const std::vector<Case> cases = {
      {"koi8_base64",
       "Subject: =?koi8-r?B?8NLJ18XULCDLwcsgxMXMwT8=?=",
       {{"=?koi8-r?B?8NLJ18XULCDLwcsgxMXMwT8=?=", "koi8-r",
         "\xF0\xD2\xC9\xD7\xC5\xD4, \xCB\xC1\xCB \xC4\xC5\xCC\xC1?"}}},
      {"windows_quoted",
       "Subject: =?windows-1251?Q?=CF=F0=E8=E2=E5=F2,=20=EA=E0=EA_=E4=E5?=",
       {{"=?windows-1251?Q?=CF=F0=E8=E2=E5=F2,=20=EA=E0=EA_=E4=E5?=", "windows-1251",
         "\xCF\xF0\xE8\xE2\xE5\xF2, \xEA\xE0\xEA \xE4\xE5"}}},
      {"lower_case_letters",
       "=?UTF-8?b?0J/RgA==?= =?utf-8?q?=d0=b8?=",
       {{"=?UTF-8?b?0J/RgA==?= =?utf-8?q?=d0=b8?=", "UTF-8", "\xD0\x9F\xD1\x80\xD0\xB8"}}},
      {"same_charset_joined_across_blanks",
       "From: =?utf-8?B?0J/RgNC4?=  \t=?utf-8?B?0LLQtdGC?= <a@b.ru>",
       {{"=?utf-8?B?0J/RgNC4?=  \t=?utf-8?B?0LLQtdGC?=", "utf-8",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"}}},
      {"utf8_letter_cut_between_words",
       "=?utf-8?B?0A==?= =?utf-8?B?nw==?=",
       {{"=?utf-8?B?0A==?= =?utf-8?B?nw==?=", "utf-8", "\xD0\x9F"}}},
      {"other_charset_next_takes_the_blank",
       "=?koi8-r?B?8A==?= =?utf-8?B?0J8=?=",
       {{"=?koi8-r?B?8A==?=", "koi8-r", "\xF0"}, {" =?utf-8?B?0J8=?=", "utf-8", "\xD0\x9F"}}},
      {"text_between_words_keeps_them_apart",
       "=?utf-8?B?0J8=?= and =?utf-8?B?0J8=?=",
       {{"=?utf-8?B?0J8=?=", "utf-8", "\xD0\x9F"}, {"=?utf-8?B?0J8=?=", "utf-8", "\xD0\x9F"}}},
      {"missing_padding_accepted",
       "=?utf-8?B?0J/RgA?=",
       {{"=?utf-8?B?0J/RgA?=", "utf-8", "\xD0\x9F\xD1\x80"}}},
      {"language_cut_from_charset",
       "=?koi8-r*ru?B?8A==?=",
       {{"=?koi8-r*ru?B?8A==?=", "koi8-r", "\xF0"}}},
      {"empty_payload",
       "a =?utf-8?Q?"
       "?= b",
       {{"=?utf-8?Q?"
         "?=",
         "utf-8", ""}}},
      {"bad_base64_character",
       "=?utf-8?B?0J!RgA==?=",
       {{"=?utf-8?B?0J!RgA==?=", "utf-8", "", EncodedProblem::kBadBase64}}},
      {"padding_inside_base64",
       "=?utf-8?B?0J==RgA=?=",
       {{"=?utf-8?B?0J==RgA=?=", "utf-8", "", EncodedProblem::kBadBase64}}},
      {"lone_last_base64_digit",
       "=?utf-8?B?0J/Rg?=",
       {{"=?utf-8?B?0J/Rg?=", "utf-8", "", EncodedProblem::kBadBase64}}},
      {"bad_quoted_escape",
       "=?koi8-r?Q?=F0=Z1?=",
       {{"=?koi8-r?Q?=F0=Z1?=", "koi8-r", "", EncodedProblem::kBadEscape}}},
      {"cut_at_line_end",
       "Subject: =?koi8-r?B?8NLJ18XU",
       {{"=?koi8-r?B?8NLJ18XU", "koi8-r", "", EncodedProblem::kUnfinished}}},
      {"cut_at_blank",
       "=?koi8-r?B?8NLJ 18XU?=",
       {{"=?koi8-r?B?8NLJ", "koi8-r", "", EncodedProblem::kUnfinished}}},
      {"malformed_word_not_joined",
       "=?utf-8?B?0J8=?= =?utf-8?B?!!?= =?utf-8?B?0J8=?=",
       {{"=?utf-8?B?0J8=?=", "utf-8", "\xD0\x9F"},
        {"=?utf-8?B?!!?=", "utf-8", "", EncodedProblem::kBadBase64},
        {"=?utf-8?B?0J8=?=", "utf-8", "\xD0\x9F"}}},
      {"no_word_shapes",
       "a=?b ?= =?x?Y?z?= =?"
       "?B?a?= =?utf-8?B?a?b?= x*y 5*=2",
       {}},
      {"only_base64_words",
       "=?utf-8?B?0J8=?= =?utf-8?Q?=D0=9F?=",
       {{"=?utf-8?B?0J8=?=", "utf-8", "\xD0\x9F"}},
       {true, false}},
      {"only_quoted_words",
       "=?utf-8?B?0J8=?= =?utf-8?Q?=D0=9F?=",
       {{"=?utf-8?Q?=D0=9F?=", "utf-8", "\xD0\x9F"}},
       {false, true}},
      {"parameter_value",
       "Content-Disposition: attachment; filename*=UTF-8''%D0%9F%D1%80.txt",
       {{"filename*=UTF-8''%D0%9F%D1%80.txt", "UTF-8", "\xD0\x9F\xD1\x80.txt",
         EncodedProblem::kNone, "filename"}}},
      {"parameter_with_language_and_next_parameter",
       "name*=koi8-r'ru'%F0%D2; size=3",
       {{"name*=koi8-r'ru'%F0%D2", "koi8-r", "\xF0\xD2", EncodedProblem::kNone, "name"}}},
      {"parameter_in_pieces",
       "filename*0*=utf-8''%D0%9F; filename*1*=%D1%80; filename*2=\".doc\"; x=1",
       {{"filename*0*=utf-8''%D0%9F; filename*1*=%D1%80; filename*2=\".doc\"", "utf-8",
         "\xD0\x9F\xD1\x80.doc", EncodedProblem::kNone, "filename"}}},
      {"two_parameters_with_quoted_pieces",
       "a*0*=utf-8''%D0%9F; a*1=\"x y\"; b*0*=koi8-r''%F0; b*1=\"z\"",
       {{"a*0*=utf-8''%D0%9F; a*1=\"x y\"", "utf-8", "\xD0\x9Fx y", EncodedProblem::kNone, "a"},
        {"b*0*=koi8-r''%F0; b*1=\"z\"", "koi8-r", "\xF0z", EncodedProblem::kNone, "b"}}},
      {"unclosed_quoted_piece_ends_the_value",
       "a*0*=utf-8''%D0%9F; a*1=\"x y",
       {{"a*0*=utf-8''%D0%9F", "utf-8", "\xD0\x9F", EncodedProblem::kNone, "a"}}},
      {"parameter_bad_escape",
       "filename*=utf-8''%D0%9",
       {{"filename*=utf-8''%D0%9", "utf-8", "", EncodedProblem::kBadEscape, "filename"}}},
      {"parameter_without_charset", "filename*=''abc; a*=b; c*=d'e", {}},
      {"parameter_needs_quoted_kind", "filename*=utf-8''%D0%9F", {}, {true, false}},
  };
  return cases;
}

TEST(EncodedWordsTest, FindsTheSpansOfEachLine) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<EncodedSpan> spans = FindEncodedSpans(c.line, c.kinds);
    // The loop indexes both lists with k, so the counts must agree first. A failed ASSERT leaves
    // the whole test, and the cases after this one are then not run.
    ASSERT_EQ(spans.size(), c.spans.size());
    // End of the span before. Spans come in line order and never overlap, but may touch: in
    // other_charset_next_takes_the_blank the first ends at 17 and the second begins at 17, on the
    // blank.
    std::size_t floor = 0;
    for (std::size_t k = 0; k < spans.size(); ++k) {
      const EncodedSpan& got = spans[k];
      const Expected& want = c.spans[k];
      EXPECT_GE(got.begin, floor);
      // With begin <= end <= size, the substr below can neither throw nor get a length that
      // wrapped round.
      ASSERT_LE(got.begin, got.end);
      ASSERT_LE(got.end, c.line.size());
      floor = got.end;
      EXPECT_EQ(c.line.substr(got.begin, got.end - got.begin), want.replaced);
      EXPECT_EQ(got.charset, want.charset);
      EXPECT_EQ(got.bytes, want.bytes);
      EXPECT_EQ(got.problem, want.problem);
      EXPECT_EQ(got.parameter, want.parameter);
      EXPECT_EQ(got.form,
                want.parameter.empty() ? EncodedForm::kEncodedWord : EncodedForm::kParameterValue);
    }
  }
}

TEST(EncodedWordsTest, NothingWhenNoKindIsChosen) {
  EXPECT_TRUE(FindEncodedSpans("=?utf-8?B?0J8=?=", {false, false}).empty());
}

// The line must end in a well-formed word, blanks after it allowed, and the next must start with a
// blank and then a well-formed word. The charsets may differ, as utf-8 and koi8-r do in the second
// check.
TEST(EncodedWordsTest, FoldedHeaderContinuesOnlyFromWordToWord) {
  const EncodedWordKinds all;
  EXPECT_TRUE(ContinuesEncodedWords("Subject: =?utf-8?B?0J8=?=", " =?utf-8?B?0YA=?=", all));
  EXPECT_TRUE(ContinuesEncodedWords("Subject: =?utf-8?B?0J8=?= ", "\t=?koi8-r?B?8A==?= x", all));
  // Without a leading blank the next line is not a folded one, even though it starts with a word.
  EXPECT_FALSE(ContinuesEncodedWords("Subject: =?utf-8?B?0J8=?=", "=?utf-8?B?0YA=?=", all));
  EXPECT_FALSE(ContinuesEncodedWords("Subject: =?utf-8?B?0J8=?= x", " =?utf-8?B?0YA=?=", all));
  EXPECT_FALSE(ContinuesEncodedWords("Subject: plain", " =?utf-8?B?0YA=?=", all));
  EXPECT_FALSE(ContinuesEncodedWords("Subject: =?utf-8?B?0J8=?=", " text", all));
  // A '!' is no Base64 digit, so the next line starts with a malformed word and does not count.
  EXPECT_FALSE(ContinuesEncodedWords("Subject: =?utf-8?B?0J8=?=", " =?utf-8?B?!?=", all));
  EXPECT_FALSE(ContinuesEncodedWords("Subject: =?utf-8?B?0J8", " =?utf-8?B?0YA=?=", all));
  // Both lines hold B words, which are not looked for when only the Q kind is on.
  EXPECT_FALSE(ContinuesEncodedWords("=?utf-8?B?0J8=?=", " =?utf-8?B?0YA=?=", {false, true}));
}

}  // namespace
}  // namespace lumar
