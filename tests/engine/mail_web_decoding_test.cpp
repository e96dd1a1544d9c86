// Mail headers, URLs and escaped strings through the whole conversion run: right labels,
// wrong labels, UTF-8, joined and folded words, malformed words, and text that only looks
// a little like them, each with the text and the report lines it must give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detection_fixtures.h"
#include "engine/conversion_run.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

using test::W;

enum class Boxes { kNone, kBase64, kQuoted, kBoth };

struct Case {
  const char* name;
  std::vector<std::string> input;     // UTF-8 where readable, raw bytes otherwise
  std::vector<std::string> expected;  // UTF-8, compared in Windows-1251
  std::vector<std::string> report;    // the report's lines before detection's, UTF-8
  MailWebChoice choice{EncodedWordChoice::kAll, false, false};
  const char* source = "Windows";
  const char* target = "Windows";
  Boxes boxes = Boxes::kNone;
};

constexpr const char* kWords = "MIME encoded-words converted.";
constexpr MailWebChoice kPercent{EncodedWordChoice::kAll, true, false};
constexpr MailWebChoice kEscapes{EncodedWordChoice::kAll, false, true};
constexpr MailWebChoice kWithBoxes{EncodedWordChoice::kWithBoxes, false, false};
constexpr MailWebChoice kNoWords{EncodedWordChoice::kNone, false, false};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // Right labels.
      {"koi8_base64",
       {"Subject: =?koi8-r?B?8NLJ18XULCDLwcsgxMXMwT8=?="},
       {"Subject: Привет, как дела?"},
       {kWords}},
      {"windows1251_quoted",
       {"Subject: =?windows-1251?Q?=CF=F0=E8=E2=E5=F2,=20=EA=E0=EA=20=E4=E5=EB=E0=3F?="},
       {"Subject: Привет, как дела?"},
       {kWords}},
      {"utf8_base64",
       {"Subject: =?UTF-8?B?0J/RgNC40LLQtdGCLCDQutCw0Log0LTQtdC70LA/?="},
       {"Subject: Привет, как дела?"},
       {kWords}},
      {"cp866_and_iso",
       {"=?ibm866?B?hK6h4OupIKSlrew=?= / =?iso-8859-5?B?tN7R4OvZINTV3ew=?="},
       {"Добрый день / Добрый день"},
       {kWords}},
      {"typography_kept",
       {"=?windows-1251?B?zvL3uPIg5+Agq+ri4PDy4Ou7IJcguTU=?="},
       {"Отчёт за «квартал» — №5"},
       {kWords}},
      // Wrong labels: the reading the letter model confirms wins, and the report says so.
      {"koi8_labelled_windows1251",
       {"Subject: =?windows-1251?B?8NLJ18XULCDLwcsgxMXMwT8=?="},
       {"Subject: Привет, как дела?"},
       {kWords,
        "Read as KOI8-R, not as labelled (windows-1251): "
        "=?windows-1251?B?8NLJ18XULCDLwcsgxMXMwT8..."}},
      {"utf8_labelled_koi8",
       {"=?koi8-r?B?0JTQvtCx0YDRi9C5INC00LXQvdGM?="},
       {"Добрый день"},
       {kWords,
        "Read as UTF-8, not as labelled (koi8-r): =?koi8-r?B?0JTQvtCx0YDRi9C5INC00LXQvdGM?..."}},
      {"eight_bit_labelled_ascii",
       {"=?us-ascii?B?5M/C0tnK?="},
       {"Добрый"},
       {kWords, "Read as KOI8-R, not as labelled (us-ascii): =?us-ascii?B?5M/C0tnK?="}},
      // Joined and folded words.
      {"same_charset_joined",
       {"From: =?utf-8?B?0J/RgNC4?= =?utf-8?B?0LLQtdGC?= <a@b.ru>"},
       {"From: Привет <a@b.ru>"},
       {kWords}},
      {"letter_cut_between_words", {"=?utf-8?B?0A==?=  =?utf-8?B?nw==?=!"}, {"П!"}, {kWords}},
      {"charsets_joined",
       {"=?koi8-r?Q?=F0=D2=C9=D7=C5=D4_?= =?utf-8?Q?=D0=BC=D0=B8=D1=80?="},
       {"Привет мир"},
       {kWords}},
      {"folded_header",
       {"Subject: =?utf-8?B?0J/RgNC4?=", "\t=?utf-8?B?0LLQtdGC?=", "Body"},
       {"Subject: Привет", "Body"},
       {kWords}},
      {"file_name",
       {"Content-Disposition: attachment; filename*=UTF-8''%D0%9E%D1%82%D1%87%D1%91%D1%82.pdf"},
       {"Content-Disposition: attachment; filename=\"Отчёт.pdf\""},
       {kWords}},
      // Labels outside the five code pages.
      {"latin1_ascii", {"=?iso-8859-1?Q?Hello_world?="}, {"Hello world"}, {kWords}},
      {"latin1_beyond_the_code_page",
       {"=?iso-8859-1?Q?caf=E9?="},
       {"=?iso-8859-1?Q?caf=E9?="},
       {"Characters the code page lacks, left as it is: =?iso-8859-1?Q?caf=E9?="}},
      {"chinese",
       {"=?gb2312?B?xOO6ww==?="},
       {"=?gb2312?B?xOO6ww==?="},
       {"Characters the code page lacks, left as it is: =?gb2312?B?xOO6ww==?="}},
      {"emoji",
       {"=?utf-8?B?0KHQutC40LTQutC4IPCfjok=?="},
       {"=?utf-8?B?0KHQutC40LTQutC4IPCfjok=?="},
       {"Characters the code page lacks, left as it is: =?utf-8?B?0KHQutC40LTQutC4IPCfjok=?="}},
      {"unknown_charset",
       {"=?x-no-such-set?B?8A==?="},
       {"=?x-no-such-set?B?8A==?="},
       {"Unknown charset x-no-such-set, left as it is: =?x-no-such-set?B?8A==?="}},
      // Malformed words stay and are named; the sound ones beside them are decoded.
      {"bad_base64",
       {"=?utf-8?B?0J!RgA==?= =?utf-8?B?0J/RgA==?="},
       {"=?utf-8?B?0J!RgA==?= Пр"},
       {kWords, "Malformed encoded-word, left as it is: =?utf-8?B?0J!RgA==?="}},
      {"cut_line",
       {"Subject: =?koi8-r?B?8NLJ18XU"},
       {"Subject: =?koi8-r?B?8NLJ18XU"},
       {"Cut encoded-word, left as it is: =?koi8-r?B?8NLJ18XU"}},
      {"control_character",
       {"=?utf-8?Q?a=0Ab?="},
       {"=?utf-8?Q?a=0Ab?="},
       {"Characters the code page lacks, left as it is: =?utf-8?Q?a=0Ab?="}},
      // The code page the run reads in: the word is written in it and converted with the rest.
      {"explicit_koi8_source",
       {"=?utf-8?B?0JTQvtCx0YDRi9C5INC00LXQvdGM?= \xE4\xCF\xC2\xD2\xD9\xCA"},
       {"Добрый день Добрый"},
       {kWords},
       {EncodedWordChoice::kAll, false, false},
       "KOI-8"},
      {"detected_source",
       {"Subject: =?koi8-r?B?8NLJ18XULCDLwcsgxMXMwT8=?="},
       {"Subject: Привет, как дела?"},
       {kWords},
       {EncodedWordChoice::kAll, false, false},
       "Auto"},
      // An 8-bit body that detection reads as KOI-8: the words wait for the conversion and
      // are then written in its target, so the body's conversion does not touch them.
      {"koi8_body_detected",
       {"Subject: =?utf-8?B?0J/RgNC40LLQtdGCLCDQutCw0Log0LTQtdC70LA/?=", "",
        "\xF7\xD3\xC5 \xD3\xDE\xC1\xD3\xD4\xCC\xC9\xD7\xD9\xC5 \xD3\xC5\xCD\xD8\xC9 "
        "\xD0\xCF\xC8\xCF\xD6\xC9 \xC4\xD2\xD5\xC7 \xCE\xC1 \xC4\xD2\xD5\xC7\xC1."},
       {"Subject: Привет, как дела?", "", "Все счастливые семьи похожи друг на друга."},
       {kWords},
       {EncodedWordChoice::kAll, false, false},
       "Auto"},
      // The window's boxes: ?B? words with Base64, ?Q? words with quoted-printable.
      {"base64_box_alone",
       {"=?utf-8?B?0J8=?= =?utf-8?Q?=D0=9F?="},
       {"П =?utf-8?Q?=D0=9F?="},
       {kWords},
       kWithBoxes,
       "Windows",
       "Windows",
       Boxes::kBase64},
      {"quoted_box_alone",
       {"=?utf-8?B?0J8=?= =?utf-8?Q?=D0=9F?="},
       {"=?utf-8?B?0J8=?= П"},
       {kWords},
       kWithBoxes,
       "Windows",
       "Windows",
       Boxes::kQuoted},
      {"no_box", {"=?utf-8?B?0J8=?="}, {"=?utf-8?B?0J8=?="}, {}, kWithBoxes},
      {"words_off", {"=?utf-8?B?0J8=?="}, {"=?utf-8?B?0J8=?="}, {}, kNoWords},
      // Percent escapes and the escapes of programming languages, read as UTF-8 after.
      {"wiki_url",
       {"https://ru.wikipedia.org/wiki/%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82"},
       {"https://ru.wikipedia.org/wiki/Привет"},
       {"Percent escapes converted."},
       kPercent,
       "Auto"},
      {"url_left_without_the_option",
       {"https://ru.wikipedia.org/wiki/%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82"},
       {"https://ru.wikipedia.org/wiki/%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82"},
       {}},
      {"percent_windows1251",
       {"q=%CF%F0%E8%E2%E5%F2"},
       {"q=Привет"},
       {"Percent escapes converted."},
       kPercent},
      {"json",
       {R"({"name": "\u041f\u0440\u0438\u0432\u0435\u0442"})"},
       {"{\"name\": \"Привет\"}"},
       {"Escapes converted."},
       kEscapes},
      {"json_in_koi8",
       {R"({"name": "\u041f\u0440\u0438\u0432\u0435\u0442"})"},
       {"{\"name\": \"Привет\"}"},
       {"Escapes converted."},
       kEscapes,
       "KOI-8"},
      {"utf8_byte_escapes_read_by_detection",
       {R"(s = "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82")"},
       {"s = \"Привет\""},
       {"Escapes converted."},
       kEscapes,
       "Auto"},
      {"json_left_without_the_option",
       {R"({"name": "\u041f\u0440\u0438\u0432\u0435\u0442"})"},
       {R"({"name": "\u041f\u0440\u0438\u0432\u0435\u0442"})"},
       {}},
      {"byte_escapes",
       {R"(s = "\xcf\xf0\xe8\xe2\xe5\xf2")"},
       {"s = \"Привет\""},
       {"Escapes converted."},
       kEscapes},
      // Text with no such forms goes through as it came.
      {"prose_with_look_alikes",
       {W("Цена — 100% «как есть», a=?b, x*y, C:\\new\\x41, 5*=2 №1…"), "filename*=no-quotes"},
       {"Цена — 100% «как есть», a=?b, x*y, C:\\new\\x41, 5*=2 №1…", "filename*=no-quotes"},
       {},
       {EncodedWordChoice::kAll, true, true}},
      {"html_references_still_decoded",
       {"&#1055;&#1088;&#1080;&#1074;&#1077;&#1090;"},
       {"Привет"},
       {"Quoted-printable converted."},
       {EncodedWordChoice::kAll, false, false},
       "Windows",
       "Windows",
       Boxes::kNone},
  };
  return cases;
}

TEST(MailWebDecoding, EachCaseGivesItsTextAndReport) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    EngineState state;
    test::UseEnglishDefaults(state);
    state.mail_web = c.choice;
    HeadlessWindow window;
    window.text_pane = c.input;
    window.source_box = c.source;
    window.target_box = c.target;
    window.options[RunOption::kBase64] = c.boxes == Boxes::kBase64 || c.boxes == Boxes::kBoth;
    window.options[RunOption::kQuotedPrintable] =
        c.boxes == Boxes::kQuoted || c.boxes == Boxes::kBoth;
    window.options[RunOption::kHtml] = std::string(c.name) == "html_references_still_decoded";
    window.options[RunOption::kUtf8] = true;
    RunConversion(state, window);
    TextLines expected;
    for (const auto& line : c.expected) expected.push_back(W(line));
    EXPECT_EQ(window.text_pane, expected);
    TextLines report;
    for (const auto& line : c.report) report.push_back(W(line));
    const std::size_t shown = std::min(window.report_pane.size(), report.size());
    EXPECT_EQ(TextLines(window.report_pane.begin(), window.report_pane.begin() + shown), report);
    if (report.size() < window.report_pane.size() && std::string(c.source) != "Auto") {
      ADD_FAILURE() << "more report lines than expected: " << window.report_pane[report.size()];
    }
  }
}

// Percent escapes stand for bytes: with an explicit source they are the source's bytes, and
// UTF-8 among them is left to the UTF-8 stage, which takes only lines mostly made of it.
TEST(MailWebDecoding, PercentEscapesGiveBytesNotCharacters) {
  EngineState state;
  test::UseEnglishDefaults(state);
  state.mail_web.percent_escapes = true;
  HeadlessWindow window;
  window.text_pane = {"https://ru.wikipedia.org/wiki/%D0%9F%D1%80%D0%B8",
                      "%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82"};
  window.source_box = "Windows";
  window.target_box = "Windows";
  window.options[RunOption::kUtf8] = true;
  RunConversion(state, window);
  EXPECT_EQ(window.text_pane,
            (TextLines{"https://ru.wikipedia.org/wiki/\xD0\x9F\xD1\x80\xD0\xB8", W("Привет")}));
}

TEST(MailWebDecoding, ReportInRussian) {
  EngineState state;
  test::UseEnglishDefaults(state);
  state.cfg.English = false;
  state.mail_web = {EncodedWordChoice::kAll, true, true};
  HeadlessWindow window;
  window.text_pane = {"=?windows-1251?B?8NLJ18XU?= =?utf-8?B?!?= =?x-none?B?8A==?= %D0%9F \\u041f"};
  window.source_box = "Windows";
  window.target_box = "Windows";
  RunConversion(state, window);
  EXPECT_EQ(window.report_pane,
            (TextLines{W("Декодированы слова MIME."), W("Декодированы %-последовательности."),
                       W("Декодированы escape-последовательности."),
                       W("Прочитано как KOI8-R, а не windows-1251: =?windows-1251?B?8NLJ18XU?="),
                       W("Неверное слово MIME, оставлено как есть: =?utf-8?B?!?="),
                       W("Неизвестная кодировка x-none, оставлено как есть: =?x-none?B?8A==?=")}));
}

TEST(MailWebDecoding, ManyNotesEndWithACount) {
  EngineState state;
  test::UseEnglishDefaults(state);
  state.mail_web.encoded_words = EncodedWordChoice::kAll;
  HeadlessWindow window;
  window.text_pane = TextLines(7, "=?utf-8?B?!?=");
  window.source_box = "Windows";
  RunConversion(state, window);
  ASSERT_EQ(window.report_pane.size(), 5u);
  EXPECT_EQ(window.report_pane.back(), "... and 3 more.");
}

// Decoded words that wait for detection go back as they stood when it finds nothing, and
// the target's code page may lack their characters: then they stay, noted.
TEST(MailWebDecoding, WaitingWordsWhenDetectionFailsOrTheTargetLacksACharacter) {
  const std::string koi8_body =
      "\xF7\xD3\xC5 \xD3\xDE\xC1\xD3\xD4\xCC\xC9\xD7\xD9\xC5 \xD3\xC5\xCD\xD8\xC9 "
      "\xD0\xCF\xC8\xCF\xD6\xC9 \xC4\xD2\xD5\xC7 \xCE\xC1 \xC4\xD2\xD5\xC7\xC1.";
  for (const bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "detection fails" : "target Dos lacks the guillemets");
    EngineState state;
    test::UseEnglishDefaults(state);
    state.mail_web.encoded_words = EncodedWordChoice::kAll;
    if (fails) state.cfg.DetectionLimit = 101;
    HeadlessWindow window;
    const std::string word = "=?windows-1251?B?q+Tu7LsgIOTu7A==?=";  // «дом»  дом
    window.text_pane = {word, koi8_body};
    window.source_box = "Auto";
    window.target_box = fails ? "Windows" : "Dos";
    RunConversion(state, window);
    ASSERT_EQ(window.text_pane.size(), 2u);
    EXPECT_EQ(window.text_pane[0], word);
    if (!fails) {
      EXPECT_EQ(window.report_pane.back(),
                "Characters the code page lacks, left as it is: " + word);
    }
  }
}

// A DEL byte in the text would be taken for a waiting word's mark: the words stay.
TEST(MailWebDecoding, TextHoldingADelByteKeepsItsWords) {
  EngineState state;
  test::UseEnglishDefaults(state);
  state.mail_web.encoded_words = EncodedWordChoice::kAll;
  HeadlessWindow window;
  window.text_pane = {
      "=?koi8-r?B?8NLJ18XU?= \x7F"
      "0\x7F",
      "\xF7\xD3\xC5 \xD3\xDE\xC1\xD3\xD4\xCC\xC9\xD7\xD9\xC5 \xD3\xC5\xCD\xD8\xC9 "
      "\xD0\xCF\xC8\xCF\xD6\xC9 \xC4\xD2\xD5\xC7 \xCE\xC1 \xC4\xD2\xD5\xC7\xC1."};
  window.source_box = "Auto";
  RunConversion(state, window);
  EXPECT_EQ(window.text_pane[0],
            "=?koi8-r?B?8NLJ18XU?= \x7F"
            "0\x7F");
}

}  // namespace
}  // namespace lumar
