// The built lumar-cli run on real files, as a user or a script would run it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

#include <cstdlib>
#include <vector>

#include "cli_process.h"
#include "engine/exit_status.h"
#include "temp_folder.h"
#include "text/code_pages.h"
#include "text/windows1251.h"
#include "transfer_forms.h"

namespace lumar::cli {
namespace {

// Scripts test these numbers; the manual page promises them.
static_assert(ExitCode(ExitStatus::kSuccess) == 0);
static_assert(ExitCode(ExitStatus::kNotRecognised) == 1);
static_assert(ExitCode(ExitStatus::kError) == 2);
// Plain int values, to compare with the status of the finished process.
constexpr int kSuccess = ExitCode(ExitStatus::kSuccess);
constexpr int kNotRecognised = ExitCode(ExitStatus::kNotRecognised);
constexpr int kError = ExitCode(ExitStatus::kError);

using test::ModeOf;
using test::Quoted;
using test::ReadBytes;
using test::Result;
using test::RunCli;
using test::TempFolder;

// Three lines of ordinary Russian prose, UTF-8 here.
constexpr const char* kProse[] = {
    "Все счастливые семьи похожи друг на друга, каждая несчастливая семья несчастлива "
    "по-своему.",
    "Всё смешалось в доме Облонских. Жена узнала, что муж был в связи с бывшею в их доме "
    "француженкою-гувернанткой, и объявила мужу, что не может жить с ним в одном доме.",
    "Положение это продолжалось уже третий день и мучительно чувствовалось и самими супругами, "
    "и всеми членами семьи, и домочадцами.",
};
// One line without a line end; callers add it where they need one. It serves as a second text that
// cannot be confused with kProse.
constexpr const char* kOtherProse =
    "Мой дядя самых честных правил, когда не в шутку занемог, он уважать себя заставил и лучше "
    "выдумать не мог. Его пример другим наука; но, боже мой, какая скука с больным сидеть и день "
    "и ночь, не отходя ни шагу прочь!";

// Puts the line end after every line, the last one included. A test that needs a text without a
// final line end has to join the lines itself.
std::string Utf8Text(const char* const* lines, std::size_t count, const std::string& end) {
  std::string out;
  for (std::size_t k = 0; k < count; ++k) out += std::string(lines[k]) + end;
  return out;
}
std::string ProseUtf8(const std::string& end = "\n") {
  return Utf8Text(kProse, std::size(kProse), end);
}
// Goes by way of Windows-1251, so it suits only characters which that code page has. "да" becomes
// E4 E0 first and then, for KOI8-R, C4 C1. Line ends pass through unchanged.
std::string InCodePage(const std::string& utf8, CodePageId page) {
  return ConvertText(Utf8ToWindows1251(utf8), kWindows, page);
}

// Common ground of the tests: write input files into the folder, run the program, compare exit
// status, standard output and standard error. googletest makes a new fixture for each test, so
// each has a folder of its own and file names can repeat between tests.
class CliTest : public ::testing::Test {
 protected:
  // The arguments come without the program name, and input is what the program finds on standard
  // input.
  Result Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunCli(args, input, folder_);
  }

  TempFolder folder_;
};

TEST_F(CliTest, Koi8FileBecomesUtf8) {
  const std::string file = folder_.Write("koi8.txt", InCodePage(ProseUtf8(), kKoi8));
  // No options at all: the source has to be detected and the target is UTF-8.
  const Result r = Run({file});
  EXPECT_EQ(r.status, kSuccess) << r.err;
  EXPECT_EQ(r.out, ProseUtf8());
}

TEST_F(CliTest, ExplicitPairsGiveTheTargetBytes) {
  const std::string windows = Utf8ToWindows1251(ProseUtf8());
  struct Case {
    const char* from;
    CodePageId source;
    const char* to;
    CodePageId target;
  };
  // Besides the conversions, the names cover different spellings: "ISO 8859-5" with its space
  // travels as one argument, and "KOI-8" means the same as "koi8".
  const Case cases[] = {{"koi8", kKoi8, "windows", kWindows},
                        {"dos", kDos, "iso", kIso},
                        {"ISO 8859-5", kIso, "KOI-8", kKoi8},
                        {"windows", kWindows, "dos", kDos}};
  for (const auto& c : cases) {
    const std::string file = folder_.Write("in.txt", ConvertText(windows, kWindows, c.source));
    const Result r = Run({"--no-utf8", "--from", c.from, "--to", c.to, file});
    EXPECT_EQ(r.status, kSuccess) << c.from << " " << r.err;
    // The expected bytes are made straight from the Windows-1251 text, not from the file's bytes,
    // so a wrong table for the source cannot cancel out.
    EXPECT_EQ(r.out, ConvertText(windows, kWindows, c.target)) << c.from << " -> " << c.to;
  }
}

TEST_F(CliTest, LineEndsFollowTheInputOrTheChoice) {
  const std::string file = folder_.Write("crlf.txt", InCodePage(ProseUtf8("\r\n"), kKoi8));
  // Without --eol the CR LF of the input comes out again; the next line shows that the option
  // overrides it.
  EXPECT_EQ(Run({"-f", "koi8", file}).out, ProseUtf8("\r\n"));
  EXPECT_EQ(Run({"-f", "koi8", "--eol", "lf", file}).out, ProseUtf8("\n"));
  // A lone CR counts as a line end too, so it can be turned into CR LF.
  const std::string lone_cr = folder_.Write("cr.txt", InCodePage(ProseUtf8("\r"), kKoi8));
  EXPECT_EQ(Run({"-f", "koi8", "--eol", "crlf", lone_cr}).out, ProseUtf8("\r\n"));
}

TEST_F(CliTest, StandardInputByDefaultAndByDash) {
  const std::string koi8 = InCodePage(ProseUtf8(), kKoi8);
  for (const auto& args :
       {std::vector<std::string>{"-f", "koi8"}, std::vector<std::string>{"-f", "koi8", "-"}}) {
    const Result r = Run(args, koi8);
    EXPECT_EQ(r.status, kSuccess) << r.err;
    EXPECT_EQ(r.out, ProseUtf8());
  }
}

TEST_F(CliTest, SeveralFilesKeepTheirOrder) {
  std::vector<std::string> args = {"-f", "koi8"};
  std::string expected;
  for (int k = 0; k < 6; ++k) {
    std::string text = k % 2 == 0 ? ProseUtf8() : std::string(kOtherProse) + "\n";
    // There are only two different texts for six files, so a numbered last line makes each unique.
    // A swapped, missing or repeated output then breaks the comparison.
    text += "Файл номер ";
    text += std::to_string(k);
    text += '\n';
    args.push_back(folder_.Write("f" + std::to_string(k) + ".txt", InCodePage(text, kKoi8)));
    expected += text;
  }
  const Result r = Run(args);
  EXPECT_EQ(r.status, kSuccess) << r.err;
  EXPECT_EQ(r.out, expected);
}

TEST_F(CliTest, InPlaceReplacesTheFileAndKeepsItsPermissions) {
  // The mode set below, 0604, is one that a usual umask does not give a new file, so it can only
  // have been carried over from the old one.
  const std::string file = folder_.Write("doc.txt", InCodePage(ProseUtf8(), kDos));
  ::chmod(file.c_str(), 0604);
  const Result r = Run({"-i", "-f", "dos", "-t", "windows", file});
  EXPECT_EQ(r.status, kSuccess) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadBytes(file), Utf8ToWindows1251(ProseUtf8()));
  EXPECT_EQ(ModeOf(file), 0604u);
}

TEST_F(CliTest, InPlaceRefusesAFileWithANulByte) {
  // The length 5 is given because the constructor would otherwise stop at the NUL and add nothing.
  const std::string bytes = InCodePage(kProse[0], kKoi8) + std::string("\0tail", 5);
  const std::string file = folder_.Write("nul.txt", bytes);
  const std::string good = folder_.Write("good.txt", InCodePage(ProseUtf8(), kKoi8));
  const Result r = Run({"-i", "-f", "koi8", file, good});
  // One refused input is enough for the error status, although the second file is converted.
  EXPECT_EQ(r.status, kError);
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("NUL"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(good), ProseUtf8());  // the other input is still converted
}

// Reading stopped in the first piece (1 MiB) that held a NUL: what could not be recognised
// came out cut there while the message said it was written as it came.
TEST_F(CliTest, TextNotRecognisedComesOutWholePastANulByte) {
  // The length 12 keeps the NUL inside the string. The loop below fills up to 3 MiB, several times
  // the size of one piece, so stopping after the piece with the NUL would lose most of the text.
  std::string bytes = std::string("hello\0world\n", 12);
  while (bytes.size() < (3u << 20)) bytes += "just some ascii text line\n";
  const std::string file = folder_.Write("nul.txt", bytes);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{file}, std::vector<std::string>{"-"}}) {
    const Result r = Run(args, args[0] == "-" ? bytes : "");
    EXPECT_EQ(r.status, kNotRecognised) << r.err;
    // The sizes are compared first and the bytes through EXPECT_TRUE, so that a failure does not
    // print megabytes of text.
    EXPECT_EQ(r.out.size(), bytes.size());
    EXPECT_TRUE(r.out == bytes);
  }
}

TEST_F(CliTest, OutputWritesAFileAndRefusesAnInput) {
  const std::string file = folder_.Write("in.txt", InCodePage(ProseUtf8(), kKoi8));
  const std::string out = folder_ / "out.txt";
  Result r = Run({"-f", "koi8", "-o", out, file});
  EXPECT_EQ(r.status, kSuccess) << r.err;
  EXPECT_EQ(ReadBytes(out), ProseUtf8());
  EXPECT_EQ(r.out, "");

  const std::string before = ReadBytes(file);
  // The same file under two spellings, the second with a "." folder in its path. Comparing the
  // path strings would miss it, and the input would be overwritten.
  for (const std::string& same : {file, (folder_.path() / "." / "in.txt").string()}) {
    r = Run({"-f", "koi8", "-o", same, file});
    EXPECT_EQ(r.status, kError);
    // The message has to point to -i, the option that does replace the input.
    EXPECT_NE(r.err.find("-i"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(file), before);
  }
}

TEST_F(CliTest, UnreadableFileIsNamedAndTheOthersStillConvert) {
  const std::string missing = folder_ / "missing.txt";
  const std::string good = folder_.Write("good.txt", InCodePage(ProseUtf8(), kKoi8));
  const Result r = Run({"-f", "koi8", missing, good});
  // The status reports the failure even though the output below holds the good file complete.
  EXPECT_EQ(r.status, kError);
  EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
  EXPECT_EQ(r.out, ProseUtf8());
}

TEST_F(CliTest, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {{"--from", "latin1"},
                                                       {"--to", "ebcdic"},
                                                       {"--limit", "x"},
                                                       {"--bogus"},
                                                       {"-o", "a", "b", "c"}};
  for (const auto& args : cases) {
    // Standard input is filled, so the empty output checked below shows that a wrong option stops
    // the run before any text is written. The message must lead to --help.
    const Result r = Run(args, "text\n");
    EXPECT_EQ(r.status, kError) << args[0] << " " << args[1];
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CliTest, VersionAndHelp) {
  // The whole output is compared, so this line has to change together with the version number.
  EXPECT_EQ(Run({"--version"}).out, "lumar-cli 2.1.1\n");
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, kSuccess);
  EXPECT_NE(help.out.find("--max-seconds"), std::string::npos);
}

TEST_F(CliTest, JsonReportForDetectionAndForAnExplicitSource) {
  const std::string file = folder_.Write("koi8.txt", InCodePage(ProseUtf8(), kKoi8));
  Result r = Run({"--report=json", file});
  EXPECT_EQ(r.status, kSuccess) << r.err;
  // The report goes to standard error, which leaves standard output to the converted text.
  const std::string& json = r.err;
  // Exactly one line feed: the report of one input is one line, so a script can read it line by
  // line. ASSERT, since the searches below mean little in a report of another shape.
  ASSERT_EQ(std::count(json.begin(), json.end(), '\n'), 1) << json;
  for (const char* key :
       {"\"input\":", "\"source\":\"Auto\",\"target\":\"UTF-8\"",
        "\"source_charset\":\"KOI8-R\",\"target_charset\":\"UTF-8\"", "\"detected\":true",
        "\"percent\":", "\"chain\":[[\"KOI-8\",\"Windows\"]]", "\"utf8_source\":false",
        "\"base64\":false", "\"quoted_printable\":false", "\"utf8_lines\":false",
        "\"sample_size\":25", "\"sample\":[", "\"recognised\":[\"", "\"unknown\":[",
        "\"report\":[\"Russian text detected ", "\"status\":\"Completed.\""}) {
    EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
  }
  // A word from the prose must stand in the report as raw UTF-8 bytes, not as escapes.
  EXPECT_NE(json.find("\xD1\x81\xD0\xB5\xD0\xBC\xD1\x8C\xD0\xB8"), std::string::npos);  // семьи

  // With a given source nothing is detected, so "detected" and "percent" are null and the sample
  // is empty, while the keys remain. The alias "ibm866" is reported under the names "Dos" and
  // "IBM866".
  r = Run({"--report=json", "-f", "koi8", "-t", "ibm866", file});
  EXPECT_NE(r.err.find("\"source\":\"KOI-8\",\"target\":\"Dos\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\"source_charset\":\"KOI8-R\",\"target_charset\":\"IBM866\""),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("\"detected\":null,\"percent\":null"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\"sample_size\":0"), std::string::npos) << r.err;
}

TEST_F(CliTest, JsonReportsComeInArgumentOrder) {
  const std::string a = folder_.Write("a.txt", InCodePage(ProseUtf8(), kKoi8));
  const std::string b = folder_.Write("b.txt", InCodePage(kOtherProse, kDos));
  const Result r = Run({"--report=json", a, b, a});
  EXPECT_EQ(r.status, kSuccess) << r.err;
  const std::size_t first = r.err.find("\"file\":\"" + a + "\"");
  const std::size_t second = r.err.find("\"file\":\"" + b + "\"");
  // The same file is named twice, so this search starts one past the first hit. A missing entry
  // cannot slip through: find then gives npos, the largest value, so a missing b fails the
  // comparison of second with third, and a missing repeat fails the last check.
  const std::size_t third = r.err.find("\"file\":\"" + a + "\"", first + 1);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_NE(third, std::string::npos);
}

TEST_F(CliTest, TextReportInRussian) {
  const std::string file = folder_.Write("koi8.txt", InCodePage(ProseUtf8(), kKoi8));
  const Result r = Run({"--report", "--lang", "ru", file});
  EXPECT_EQ(r.status, kSuccess) << r.err;
  // The text is searched in two parts, before and after the percentage, so that the number itself
  // is not fixed here.
  EXPECT_NE(r.err.find("Русский текст распознан на "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("% при перекодировке:\n    KOI-8  ->  Windows\n"), std::string::npos)
      << r.err;
}

TEST_F(CliTest, FailedDetectionWritesTheInputExactly) {
  // No percentage exceeds 101, so detection can never succeed; the time limit presses Stop
  // in case the whole search would take long. The text is not taken for Windows-1251 then:
  // its bytes go out as they came.
  const std::string input = Utf8ToWindows1251(ProseUtf8());
  const std::string file = folder_.Write("w.txt", input);
  const Result r = Run({"--limit", "101", "--max-seconds", "2", file});
  EXPECT_EQ(r.status, kNotRecognised) << r.err;
  EXPECT_EQ(r.out, input);
  EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
}

TEST_F(CliTest, TextWithoutRussianIsNotDetectedButPassesThrough) {
  const Result r = Run({"--report"}, "plain ASCII text only\n");
  EXPECT_EQ(r.status, kNotRecognised);
  // With nothing recognised the input is passed on, and the status alone tells a script that no
  // conversion took place.
  EXPECT_EQ(r.out, "plain ASCII text only\n");
  EXPECT_NE(r.err.find("Russian text not found."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("no word to detect"), std::string::npos) << r.err;
}

TEST_F(CliTest, DecodersRunOnlyWhenAsked) {
  // The "<->" looks like markup to an HTML decoder. Without --html the line must come through
  // whole; with it the output differs, which shows that the option has an effect.
  const std::string line = "i386<->amd64 " + std::string(kProse[0]) + "\n";
  const std::string file = folder_.Write("html.txt", InCodePage(line, kKoi8));
  EXPECT_EQ(Run({"-f", "koi8", file}).out, line);
  EXPECT_NE(Run({"-f", "koi8", "--html", file}).out, line);
}

// A Base64 or quoted-printable text is ASCII, so UTF-8 as it came: the 8-bit reading found
// in it must stand on its own, judged on its Windows-1251 letters whatever the target. (The
// decoded CR LF of the last Base64 line starts one more line.)
TEST_F(CliTest, DecodedTextIsDetectedForEveryTarget) {
  const std::string koi8 = InCodePage(ProseUtf8("\r\n"), kKoi8);
  // The Base64 lines end in LF while the text inside them has CR LF. The runs below ask for --eol
  // lf, so that both flags can be compared with a text that has LF only.
  const std::string base64 = folder_.Write("base64.txt", test::Base64Lines(koi8, "\n"));
  const std::string quoted = folder_.Write("quoted.txt", test::QuotedLines(koi8, "\n"));
  const struct {
    const char* target;
    CodePageId page;
  } targets[] = {{"cp1251", kWindows}, {"cp866", kDos}, {"koi8-r", kKoi8}, {"iso-8859-5", kIso}};
  for (const auto& t : targets) {
    const std::string text = InCodePage(ProseUtf8(), t.page);
    for (const auto& [flag, file, expected] :
         {std::tuple{"--base64", base64, text + "\n"}, std::tuple{"--qp", quoted, text}}) {
      // Eight runs, each flag with each target. No source is given, so the code page of the
      // decoded bytes has to be detected.
      const Result result = Run({flag, "-t", t.target, "--eol", "lf", file});
      EXPECT_EQ(result.status, kSuccess) << flag << " to " << t.target << ": " << result.err;
      EXPECT_TRUE(result.out == expected) << flag << " to " << t.target;
    }
  }
}

// Taken for ISO 8859-5 and then for Dos: the first reading past the limit is in capitals.
TEST_F(CliTest, DefaultDetectionRepairsTextTheClassicFirstReadingGetsWrong) {
  const std::string text =
      "Стандарт описывает порядок обмена сообщениями между сервером и клиентом. Каждое "
      "сообщение начинается с заголовка, в котором указаны длина данных, номер версии и "
      "признак сжатия.\n";
  // Two wrong steps: the text is put into ISO 8859-5, then those bytes are taken for Windows-1251
  // and put into Dos. Undoing goes backwards, which is why the chain expected below starts with
  // Dos to Windows and ends with ISO 8859-5 to Windows.
  const std::string wrong =
      ConvertText(ConvertText(Utf8ToWindows1251(text), kWindows, kIso), kWindows, kDos);
  const std::string file = folder_.Write("twice.txt", wrong);

  const Result plain = Run({"--classic", "--report=json", file});
  EXPECT_EQ(plain.status, kSuccess) << plain.err;
  // The classic search succeeds by its own measure, with status 0, yet gives a wrong text. If it
  // ever gave the right one, this input would no longer show a difference between the two.
  EXPECT_NE(plain.out, text);
  EXPECT_EQ(plain.err.find("\"thorough\""), std::string::npos) << plain.err;

  const Result thorough = Run({"--thorough", "--report=json", file});
  EXPECT_EQ(thorough.status, kSuccess) << thorough.err;
  EXPECT_EQ(thorough.out, text);
  for (const char* key :
       {"\"chain\":[[\"Dos\",\"Windows\"],[\"ISO 8859-5\",\"Windows\"]],\"thorough\":true",
        "\"runners_up\":[{\"chain\":[",
        "\"sample_count\":", "\"model_score\":", "\"confidence\":", "\"confirmed_percent\":"}) {
    EXPECT_NE(thorough.err.find(key), std::string::npos) << key << " in " << thorough.err;
  }
  // Cuts the list out of the report, from its key to the first "}]" after it. Each runner-up opens
  // one brace, so counting braces counts them: at most five.
  const std::size_t runners = thorough.err.find("\"runners_up\":");
  const std::size_t runners_end = thorough.err.find("}]", runners);
  const std::string list = thorough.err.substr(runners, runners_end - runners);
  EXPECT_LE(std::count(list.begin(), list.end(), '{'), 5) << list;

  // --thorough is the default and stays accepted.
  const Result asked = Run({"--thorough", file});
  EXPECT_EQ(asked.status, kSuccess) << asked.err;
  EXPECT_EQ(asked.out, text);
  const Result by_default = Run({file});
  EXPECT_EQ(by_default.out, text);
  const std::string help = Run({"--help"}).out;
  EXPECT_NE(help.find("--thorough"), std::string::npos);
  EXPECT_NE(help.find("--classic"), std::string::npos);
}

// What -i does with each kind of input: a text that needs nothing, or that is not
// recognised, leaves the file exactly as it was, inode and times included.
struct InPlaceCase {
  const char* name;
  std::string input;
  std::string after;  // the file's bytes afterwards
  // 0 for text recognised as Russian, which includes right UTF-8 that needs no change, and 1 for
  // text not recognised.
  int status;
};

// "Привет, мир! Это проверка связи." as UTF-8 read by the KOI8-R table: "П" is D0 9F, which shows
// as "п÷". Both the in-place cases and the JSON test use it.
std::string Koi8Mojibake() {
  return "п÷я─п╦п╡п╣я┌, п╪п╦я─! п╜я┌п╬ п©я─п╬п╡п╣я─п╨п╟ я│п╡я▐п╥п╦.";
}

// A case whose after equals its input also demands an untouched file. The names become part of the
// test names, so they may hold only letters and digits. The last two are the repairs; the others
// must stay as they are, whatever their line ends, language or encoding.
const InPlaceCase kInPlaceCases[] = {
    {"RightUtf8Russian", "Съешь же ещё этих мягких французских булок — да выпей чаю. «Ёлки-палки»",
     "Съешь же ещё этих мягких французских булок — да выпей чаю. «Ёлки-палки»", 0},
    {"RightUtf8RussianCrLf", "Синтаксис составных стоимостных компонент\r\n",
     "Синтаксис составных стоимостных компонент\r\n", 0},
    // Mac Cyrillic shows Windows-1251 "Е" as "…": a reading "…сли" is no rival of it.
    {"RightUtf8RussianBeginningWithEsli",
     "Если эту библиотеку безопасно использовать как модуль вывода для всех пользователей, "
     "добавьте её в список и перезагрузите конфигурацию сервера.\n",
     "Если эту библиотеку безопасно использовать как модуль вывода для всех пользователей, "
     "добавьте её в список и перезагрузите конфигурацию сервера.\n",
     0},
    {"FrenchUtf8", "Le café", "Le café", 1},
    {"GermanLatin1", "B\xE4r", "B\xE4r", 1},
    {"EnglishWithoutFinalLineEnd", "An English file\nwithout a final line end",
     "An English file\nwithout a final line end", 1},
    {"Latin1WithCrLineEnds",
     "Gr\xFC\xDF"
     "e aus K\xF6ln\rsch\xF6n\r",
     "Gr\xFC\xDF"
     "e aus K\xF6ln\rsch\xF6n\r",
     1},
    {"UkrainianUtf8", "Нехай живе вільна Україна, і ґанок їхній є гарний.",
     "Нехай живе вільна Україна, і ґанок їхній є гарний.", 1},
    {"Utf8ReadAsWindows1251", "РџСЂРёРІРµС‚, РјРёСЂ! Р­С‚Рѕ РїСЂРѕРІРµСЂРєР° СЃРІСЏР·Рё.",
     "Привет, мир! Это проверка связи.", 0},
    {"Utf8ReadAsKoi8", Koi8Mojibake(), "Привет, мир! Это проверка связи.", 0},
};

// Adds the parameter to the common fixture, so the cases have Run and the folder as well.
class CliInPlace : public CliTest, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(CliInPlace, ChangesTheFileOnlyForARepair) {
  const InPlaceCase& c = GetParam();
  const std::string file = folder_.Write("in.txt", c.input);
  // A date far in the past: a rewrite would set the present time, and replacing the file by a new
  // one would change its inode. The times have to be set before the first stat.
  const utimbuf old_times{1000000000, 1000000000};  // so that a rewrite would show
  ASSERT_EQ(::utime(file.c_str(), &old_times), 0);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);

  const Result r = Run({"-i", file});
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(ReadBytes(file), c.after);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  // Taken from the table, not from the file read back, so a file that was wrongly changed is still
  // held to these checks.
  const bool untouched = c.after == c.input;
  if (untouched) {
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
  }
}

// The generator puts the case's name in place of its index, so a failure reads
// "ChangesTheFileOnlyForARepair/FrenchUtf8".
INSTANTIATE_TEST_SUITE_P(Cases, CliInPlace, ::testing::ValuesIn(kInPlaceCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(CliTest, UnrecognisedTextGoesToStandardOutputByteForByte) {
  for (const std::string& input :
       {std::string("B\xE4r"), std::string("Le café"), std::string("An English line\r\n"),
        std::string("é"), std::string("Ĳ"), std::string("Größe — Maß"),
        std::string("Größe, Maß und Gewicht — alles muss stimmen."),
        // Two or three made-up accented letters are some short Russian letters through some
        // chain or code page ("жужу", "Веы", "ждил"): too few for the model to be sure.
        std::string("ĎÚ"), std::string("èè"), std::string("Ĵź"), std::string("źź"),
        std::string("Âåû"), std::string("ÄØØ"), std::string("İŻ"), std::string("ĿŶ")}) {
    const Result r = Run({}, input);
    EXPECT_EQ(r.status, kNotRecognised) << r.err;
    // The default target is UTF-8, yet "B\xE4r" must keep its E4 byte: text that is not recognised
    // is not converted either.
    EXPECT_EQ(r.out, input);
  }
}

TEST_F(CliTest, UnicodeInputIsReportedAsUtf8WithTheStepsUndone) {
  const Result r = Run({"--report=json"}, Koi8Mojibake());
  EXPECT_EQ(r.status, kSuccess) << r.err;
  EXPECT_EQ(r.out, "Привет, мир! Это проверка связи.");
  // The input was UTF-8, so the source is reported as such, and the wrong reading that was undone
  // appears as a Unicode step.
  for (const char* key : {"\"input\":\"utf-8\"", "\"unicode_steps\":[\"UTF-8 read as KOI8-R\"]",
                          "\"detected\":true", "\"source_charset\":\"UTF-8\"", "\"confidence\":"}) {
    EXPECT_NE(r.err.find(key), std::string::npos) << key << " in " << r.err;
  }
  // The counterpart: KOI8-R bytes are reported as 8-bit input.
  const Result eight = Run({"--report=json"}, InCodePage(ProseUtf8(), kKoi8));
  EXPECT_NE(eight.err.find("\"input\":\"8-bit\""), std::string::npos) << eight.err;
}

TEST_F(CliTest, AnEightBitTargetRefusesACharacterItLacksUnlessLossy) {
  // The dash is the only character here that KOI8-R lacks, and it stands in the second line to
  // check the line number in the message.
  const std::string text = "Привет\nмир — да";
  const Result refused = Run({"--to", "koi8"}, text);
  EXPECT_EQ(refused.status, kError);
  // Nothing is written, not even the first line, which would have fitted: a refused text must not
  // leave half an output.
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("line 2 holds U+2014 '—'"), std::string::npos) << refused.err;

  const Result lossy = Run({"--to", "koi8", "--lossy"}, text);
  EXPECT_EQ(lossy.status, kSuccess) << lossy.err;
  // Built in pieces, with the "?" set by hand, because only the dash may be lost; the letters and
  // spaces around it must be converted as usual.
  EXPECT_EQ(lossy.out, InCodePage("Привет\nмир ", kKoi8) + "? " + InCodePage("да", kKoi8));
}

TEST_F(CliTest, ARepairedEightBitTextGainsNoFinalLineEnd) {
  // Joined by hand, as ProseUtf8() would end the last line too. The output must not gain a line
  // end that the input did not have.
  const std::string text = std::string(kProse[0]) + "\n" + kProse[1];
  const Result r = Run({}, InCodePage(text, kKoi8));
  EXPECT_EQ(r.status, kSuccess) << r.err;
  EXPECT_EQ(r.out, text);
}

}  // namespace
}  // namespace lumar::cli

namespace lumar::cli {
namespace {

TEST_F(CliTest, AnExplicitSourceKeepsALineThatIsUtf8ByChanceInItsCodePage) {
  // In Dos the first line is E0 A0 A7 2E, and E0 A0 A7 happens to be one valid UTF-8 character,
  // U+0827. The second line is not UTF-8. With the source given, the first line must still be read
  // as "раз." and not kept as UTF-8.
  const std::string text = "раз.\nОбычная строка\n";
  const Result r = Run({"-f", "dos"}, InCodePage(text, kDos));
  EXPECT_EQ(r.status, kSuccess) << r.err;
  EXPECT_EQ(r.out, text);
}

}  // namespace
}  // namespace lumar::cli
