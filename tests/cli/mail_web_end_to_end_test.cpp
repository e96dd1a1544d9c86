// lumar-cli on mail headers, URLs and escaped strings: encoded-words are decoded by default
// (and read in the charset the letter model confirms when the label is wrong), percent and
// string escapes only when asked, and text without such forms goes through byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_process.h"
#include "temp_folder.h"

namespace lumar::cli::test {
namespace {

// Every run gets its arguments and standard input from the test and works with folder_. GoogleTest
// builds a new fixture object for each TEST_F, so tests don't see each other's files, but all the
// cases of the table below share one folder.
class MailWebCli : public ::testing::Test {
 protected:
  Result Run(const std::vector<std::string>& args, const std::string& input) {
    return RunCli(args, input, folder_);
  }

  TempFolder folder_;
};

// "Привет, как дела?" as 17 raw KOI8-R bytes. They are the same bytes that the base64 word
// 8NLJ18XULCDLwcsgxMXMwT8= holds: its first four characters, 8NLJ, decode to F0 D2 C9.
const std::string kKoi8Question = "\xF0\xD2\xC9\xD7\xC5\xD4, \xCB\xC1\xCB \xC4\xC5\xCC\xC1?";

struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string output;  // UTF-8 unless a target says otherwise
  // Not a flag for changed output: no_mime and the malformed word come back unchanged with 1,
  // while correct_text_untouched comes back unchanged with 0.
  int status;
  // Looked for as a substring of standard error. When it is empty, the run with --report still has
  // to give the right output, but its report isn't checked.
  std::string report_holds;  // with --report added: a line the report must hold
};

// Runs every case twice, without and with --report, so a report that leaked into standard output
// or altered the conversion would fail the second comparison. A new case needs only a row in the
// table.
TEST_F(MailWebCli, EachCaseGivesItsOutputStatusAndReport) {
  // Some rows turn on small details. In folded_and_joined the line folds between neighbouring
  // encoded-words vanish, so the spaces around "как" come only from the underscores inside the
  // middle word; the final CR LF stays. In wrong_label the bytes F0 D2 C9 would read "рТЙ" under
  // the stated windows-1251, and "При" in KOI8-R. The last row holds "100% ", "=?b", "\new" and
  // "5*=2", which begin like escapes or encoded-words but aren't, and must pass with both switches
  // on.
  const std::vector<Case> cases = {
      {"koi8_header",
       {},
       "Subject: =?koi8-r?B?8NLJ18XULCDLwcsgxMXMwT8=?=\n",
       "Subject: Привет, как дела?\n",
       0,
       "MIME encoded-words converted."},
      {"windows1251_quoted_header",
       {},
       "Subject: =?windows-1251?Q?=CF=F0=E8=E2=E5=F2,=20=EA=E0=EA=20=E4=E5=EB=E0=3F?=\n",
       "Subject: Привет, как дела?\n",
       0,
       "MIME encoded-words converted."},
      {"wrong_label",
       {},
       "Subject: =?windows-1251?B?8NLJ18XULCDLwcsgxMXMwT8=?=\n",
       "Subject: Привет, как дела?\n",
       0,
       "Read as KOI8-R, not as labelled (windows-1251)"},
      {"folded_and_joined",
       {},
       "Subject: =?utf-8?B?0J/RgNC40LLQtdGCLA==?=\r\n =?utf-8?Q?_=D0=BA=D0=B0=D0=BA_?=\r\n"
       " =?koi8-r?Q?=C4=C5=CC=C1=3F?=\r\n",
       "Subject: Привет, как дела?\r\n",
       0,
       "MIME encoded-words converted."},
      {"file_name",
       {"-f", "windows-1251"},
       "Content-Disposition: attachment;\n filename*=UTF-8''"
       "%D0%9E%D1%82%D1%87%D1%91%D1%82%20%D0%BE%20%D0%BF%D1%80%D0%BE%D0%B4%D0%B0%D0%B6%D0%B0%D1%85%"
       "20%D0%B7%D0%B0%20%D0%B2%D1%82%D0%BE%D1%80%D0%BE%D0%B9%20%D0%BA%D0%B2%D0%B0%D1%80%D1%82%D0%"
       "B0%D0%BB.pdf\n",
       "Content-Disposition: attachment;\n filename=\"Отчёт о продажах за второй квартал.pdf\"\n",
       0,
       "MIME encoded-words converted."},
      {"explicit_source_page",
       {"-f", "koi8-r"},
       "Subject: =?utf-8?B?0JTQvtCx0YDRi9C5INC00LXQvdGM?=\n" + kKoi8Question + "\n",
       "Subject: Добрый день\nПривет, как дела?\n",
       0,
       "MIME encoded-words converted."},
      {"koi8_target",
       {"-t", "koi8-r"},
       "=?utf-8?B?0JTQvtCx0YDRi9C5INC00LXQvdGM?=\n",
       "\xE4\xCF\xC2\xD2\xD9\xCA \xC4\xC5\xCE\xD8\n",
       0,
       "MIME encoded-words converted."},
      // Raw mail: the body's code page is detected and the header's words are written in
      // the text's target, not converted with the body.
      {"raw_8bit_mail",
       {},
       "Subject: =?utf-8?B?0J/RgNC40LLQtdGCLCDQutCw0Log0LTQtdC70LA/?=\n\n"
       "\xF7\xD3\xC5 \xD3\xDE\xC1\xD3\xD4\xCC\xC9\xD7\xD9\xC5 \xD3\xC5\xCD\xD8\xC9 "
       "\xD0\xCF\xC8\xCF\xD6\xC9 \xC4\xD2\xD5\xC7 \xCE\xC1 \xC4\xD2\xD5\xC7\xC1, "
       "\xCB\xC1\xD6\xC4\xC1\xD1 \xCE\xC5\xD3\xDE\xC1\xD3\xD4\xCC\xC9\xD7\xC1\xD1 "
       "\xD3\xC5\xCD\xD8\xD1 \xCE\xC5\xD3\xDE\xC1\xD3\xD4\xCC\xC9\xD7\xC1 "
       "\xD0\xCF-\xD3\xD7\xCF\xC5\xCD\xD5.\n",
       "Subject: Привет, как дела?\n\nВсе счастливые семьи похожи друг на друга, каждая "
       "несчастливая семья несчастлива по-своему.\n",
       0,
       "KOI-8  ->  Windows"},
      {"quoted_printable_mail",
       {"--qp"},
       "Subject: =?windows-1251?Q?=CF=F0=E8=E2=E5=F2,_=EA=E0=EA_=E4=E5=EB=E0=3F?=\n\n"
       "=F7=D3=C5 =D3=DE=C1=D3=D4=CC=C9=D7=D9=C5 =D3=C5=CD=D8=C9 =D0=CF=C8=CF=D6=C9 =C4=D2=D5=C7 "
       "=CE=C1 =C4=D2=D5=C7=C1, =CB=C1=D6=C4=C1=D1 =CE=C5=D3=DE=C1=D3=D4=CC=C9=D7=C1=D1 "
       "=D3=C5=CD=D8=D1 =CE=C5=D3=DE=C1=D3=D4=CC=C9=D7=C1 =D0=CF-=D3=D7=CF=C5=CD=D5.\n",
       "Subject: Привет, как дела?\n\nВсе счастливые семьи похожи друг на друга, каждая "
       "несчастливая семья несчастлива по-своему.\n",
       0,
       "Quoted-printable converted."},
      {"no_mime",
       {"--no-mime"},
       "Subject: =?koi8-r?B?8NLJ18XULCDLwcsgxMXMwT8=?=\n",
       "Subject: =?koi8-r?B?8NLJ18XULCDLwcsgxMXMwT8=?=\n",
       1,
       ""},
      {"malformed_left_and_named",
       {},
       "Subject: =?koi8-r?B?8NLJ!8XU?=\n",
       "Subject: =?koi8-r?B?8NLJ!8XU?=\n",
       1,
       "Malformed encoded-word, left as it is: =?koi8-r?B?8NLJ!8XU?="},
      {"cut_left_and_named",
       {},
       "Subject: =?koi8-r?B?8NLJ18XU\n",
       "Subject: =?koi8-r?B?8NLJ18XU\n",
       1,
       "Cut encoded-word, left as it is: =?koi8-r?B?8NLJ18XU"},
      {"percent",
       {"--percent"},
       "q=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82%2C%20%D0%BA%D0%B0%D0%BA%20%D0%B4%D0%B5%D0%BB%D0%B0%"
       "3F\n",
       "q=Привет, как дела?\n",
       0,
       "Percent escapes converted."},
      {"percent_bytes_of_windows1251_beside_a_word",
       {"--percent"},
       "Subject: =?koi8-r?B?8NLJ18XULCDLwcsgxMXMwT8=?= %F7%D3%C5 %D3%DE%C1%D3%D4%CC%C9%D7%D9%C5 "
       "%D3%C5%CD%D8%C9 %D0%CF%C8%CF%D6%C9 %C4%D2%D5%C7 %CE%C1 %C4%D2%D5%C7%C1.\n",
       "Subject: Привет, как дела? Все счастливые семьи похожи друг на друга.\n",
       0,
       "Percent escapes converted."},
      {"percent_off_by_default",
       {},
       "q=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82\n",
       "q=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82\n",
       1,
       ""},
      {"escapes",
       {"--escapes"},
       R"({"text": "\u041f\u0440\u0438\u0432\u0435\u0442, \u043a\u0430\u043a \u0434\u0435\u043b\u0430?"})"
       "\n",
       "{\"text\": \"Привет, как дела?\"}\n",
       0,
       "Escapes converted."},
      {"byte_escapes_of_koi8",
       {"--escapes"},
       R"(s = "\xf0\xd2\xc9\xd7\xc5\xd4, \xcb\xc1\xcb \xc4\xc5\xcc\xc1?")"
       "\n",
       "s = \"Привет, как дела?\"\n",
       0,
       "Escapes converted."},
      {"escapes_off_by_default",
       {},
       R"("\u041f\u0440\u0438")"
       "\n",
       R"("\u041f\u0440\u0438")"
       "\n",
       1,
       ""},
      {"html_references_still_decoded",
       {"--html"},
       "&#1055;&#1088;&#1080;&#1074;&#1077;&#1090;, &#1082;&#1072;&#1082; "
       "&#1076;&#1077;&#1083;&#1072;?\n",
       "Привет, как дела?\n",
       0,
       "Quoted-printable converted."},
      {"correct_text_untouched",
       {"--percent", "--escapes"},
       "Съешь же ещё этих мягких французских булок — да выпей чаю: 100% «вкусно», a=?b, "
       "C:\\new, 5*=2.\n",
       "Съешь же ещё этих мягких французских булок — да выпей чаю: 100% «вкусно», a=?b, "
       "C:\\new, 5*=2.\n",
       0,
       ""},
  };
  for (const Case& c : cases) {
    // Names the row in every failure message below, since all rows run inside one test.
    SCOPED_TRACE(c.name);
    const Result plain = Run(c.args, c.input);
    EXPECT_EQ(plain.out, c.output);
    // The exit status is checked for this run only; the one with --report is judged by its output
    // and its report.
    EXPECT_EQ(plain.status, c.status) << plain.err;
    std::vector<std::string> with_report = c.args;
    // Appended after the case's own options, so the rows themselves must not ask for a report.
    with_report.push_back("--report");
    const Result reported = Run(with_report, c.input);
    // The converted text must be the same as without a report, which goes to standard error.
    EXPECT_EQ(reported.out, c.output);
    if (!c.report_holds.empty()) {
      EXPECT_NE(reported.err.find(c.report_holds), std::string::npos) << reported.err;
    }
  }
}

// One header line carries two words that end differently: the first is decoded under another
// charset than its label, the second isn't valid base64 because of the "!". Both must be listed as
// notes, while encoded_words is still true thanks to the first.
TEST_F(MailWebCli, JsonReportNamesTheDecodings) {
  const Result r = Run({"--report=json", "--percent"},
                       "Subject: =?windows-1251?B?8NLJ18XULCDLwcsgxMXMwT8=?= =?utf-8?B?!?=\n");
  EXPECT_NE(r.err.find("\"encoded_words\":true"), std::string::npos) << r.err;
  // The switch --percent was given, but the text holds no percent escape. The field thus tells
  // what was decoded, not what was asked for.
  EXPECT_NE(r.err.find("\"percent_escapes\":false"), std::string::npos) << r.err;
  // The word is quoted as it stood in the input, beside the label it carried and the charset it
  // was really read in.
  EXPECT_NE(r.err.find("{\"kind\":\"read-as-other\",\"word\":\"=?windows-1251?B?"
                       "8NLJ18XULCDLwcsgxMXMwT8=?=\",\"label\":\"windows-1251\","
                       "\"read_as\":\"KOI8-R\"}"),
            std::string::npos)
      << r.err;
  // The closing brace right after the label is part of the check: a malformed word was never read,
  // so its note has no read_as.
  EXPECT_NE(r.err.find("{\"kind\":\"malformed\",\"word\":\"=?utf-8?B?!?=\",\"label\":\"utf-8\"}"),
            std::string::npos)
      << r.err;
}

// Passes two files to a single -i run, one that can be decoded and one that can't, to show that
// each is handled on its own.
TEST_F(MailWebCli, InPlaceWritesTheDecodedHeaderAndLeavesPlainFilesAlone) {
  const std::string header =
      folder_.Write("header.txt", "Subject: =?koi8-r?B?8NLJ18XULCDLwcsgxMXMwT8=?=\n");
  // Plain only in that nothing in it can be decoded: the "!" spoils the base64 of its
  // encoded-word.
  const std::string plain = folder_.Write("plain.txt", "Subject: =?koi8-r?B?8NLJ!8XU?=\n");
  const Result r = Run({"-i", header, plain}, "");
  EXPECT_EQ(ReadBytes(header), "Subject: Привет, как дела?\n");
  EXPECT_EQ(ReadBytes(plain), "Subject: =?koi8-r?B?8NLJ!8XU?=\n");
  // One status stands for both files: the file left alone makes it 1 even though the other was
  // converted and written.
  EXPECT_EQ(r.status, 1) << r.err;
}

}  // namespace
}  // namespace lumar::cli::test
