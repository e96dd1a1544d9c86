// The built lumar-cli as a filter: standard input larger than what it keeps, output that
// starts before the input ends, --detect, the thread count, and GNU parallel.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "cli_process.h"
#include "temp_folder.h"
#include "text/code_pages.h"
#include "text/windows1251.h"
#include "transfer_forms.h"

namespace lumar::cli {
namespace {

using test::Quoted;
using test::ReadBytes;
using test::Result;
using test::RunCommand;
using test::TempFolder;

// About `size` bytes of Russian prose in the code page, lines ending in LF.
std::string Prose(CodePageId page, std::size_t size) {
  const char* const lines[] = {
      "Вечером мы пошли гулять по набережной и говорили о будущем.",
      "Положение это продолжалось уже третий день и мучительно чувствовалось.",
      "Все счастливые семьи похожи друг на друга, каждая несчастливая семья несчастлива.",
  };
  std::string text;
  for (std::size_t k = 0; text.size() < size; ++k) {
    text += ConvertText(Utf8ToWindows1251(lines[k % 3]), kWindows, page) + "\n";
  }
  return text;
}

class StreamingCli : public ::testing::Test {
 protected:
  // Runs `prefix lumar-cli args < input`; prefix may set the environment.
  Result Run(const std::string& args, const std::string& input_file = "/dev/null",
             const std::string& prefix = "") {
    return RunCommand(prefix + Quoted(LUMAR_CLI_PATH) + " " + args, input_file, folder_);
  }

  TempFolder folder_;
};

TEST_F(StreamingCli, StandardInputGivesWhatTheFileGives) {
  // Past what standard input keeps for detection, with a UTF-8 line at its very end that
  // the explicit source's UTF-8 stage must still see.
  std::string text = Prose(kKoi8, 5 << 20);
  const std::string with_utf8 = text + "Привет\n";
  const std::string plain = folder_.Write("plain.txt", text);
  const std::string mixed = folder_.Write("mixed.txt", with_utf8);
  const std::string utf8 = folder_.Write("utf8.txt", Windows1251ToUtf8(Prose(kWindows, 5 << 20)));
  for (const std::string args : {"", "-f koi8 -t windows", "-t dos", "-f koi8 --no-utf8"}) {
    for (const std::string& file : {plain, mixed, utf8}) {
      const Result from_file = Run(args + " " + Quoted(file));
      const Result from_input = Run(args, file);
      EXPECT_EQ(from_input.status, from_file.status) << args;
      EXPECT_TRUE(from_input.out == from_file.out) << args << " " << file;
      EXPECT_GT(from_input.out.size(), text.size() / 2);
    }
  }
  // One UTF-8 line in a KOI-8 text is not UTF-8 text: the KOI-8 lines are converted.
  const Result explicit_source = Run("-f koi8 -t windows", mixed);
  EXPECT_EQ(explicit_source.out.substr(0, 16), ConvertText(text.substr(0, 16), kKoi8, kWindows));
}

// A pipe is looked at in its first 4 MiB; UTF-8 whose character those cut in two is still
// UTF-8, read as the same text in a file is, encoded-words and all.
TEST_F(StreamingCli, APipeWhoseHeadEndsInsideACharacterIsReadAsTheFileIs) {
  std::string text =
      Windows1251ToUtf8(Prose(kWindows, 6 << 20)) + "Subject: =?koi8-r?B?8NLJ18XU?=\n";
  const auto cut_inside = [&] {
    return static_cast<unsigned char>(text[(4u << 20) - 1]) >> 5 == 6;
  };
  while (!cut_inside()) text.insert(0, "x");
  const std::string file = folder_.Write("cut.txt", text);
  for (const std::string args : {"--report", "-t cp1251 --report"}) {
    const Result from_file = Run(args, file);
    const Result from_pipe =
        RunCommand("( cat | " + Quoted(LUMAR_CLI_PATH) + " " + args + " )", file, folder_);
    EXPECT_EQ(from_pipe.status, from_file.status) << args;
    EXPECT_EQ(from_pipe.err, from_file.err) << args;
    EXPECT_TRUE(from_pipe.out == from_file.out) << args;
    EXPECT_NE(from_file.err.find("UTF-8"), std::string::npos) << from_file.err;
  }
}

// A text that goes out as it came leaves by the kernel's copy where it can; every way to
// standard output must still get every byte, once: a new file, a file opened for appending
// (where the kernel's copy is refused and the pieces take over), a pipe, and an input that
// is itself a pipe.
TEST_F(StreamingCli, TextAsItCameReachesEveryKindOfOutputWhole) {
  const std::string right = Windows1251ToUtf8(Prose(kWindows, 3 << 20));
  std::string french;
  while (french.size() < (3 << 20))
    french += "Le caf\xE9 \xE9tait tr\xE8s anim\xE9 ce soir-l\xE0.\n";
  const std::string cli = Quoted(LUMAR_CLI_PATH);
  for (const std::string& text : {right, french}) {
    const std::string in = folder_.Write("in.txt", text);
    const std::string out = folder_ / "out.txt";
    struct Way {
      const char* name;
      std::string command;
      std::string before;  // what the output held already
    };
    const Way ways[] = {
        {"to a file", cli + " " + Quoted(in) + " >" + Quoted(out), ""},
        {"from standard input", cli + " <" + Quoted(in) + " >" + Quoted(out), ""},
        {"appended", cli + " " + Quoted(in) + " >>" + Quoted(out), "before\n"},
        {"to a pipe", cli + " " + Quoted(in) + " | cat >" + Quoted(out), ""},
        {"from a pipe", "cat " + Quoted(in) + " | " + cli + " >" + Quoted(out), ""},
    };
    for (const Way& way : ways) {
      folder_.Write("out.txt", way.before);
      const int status = std::system((way.command + " 2>/dev/null").c_str());
      ASSERT_TRUE(WIFEXITED(status)) << way.name;
      EXPECT_TRUE(ReadBytes(out) == way.before + text) << way.name;
    }
  }
}

// With the source given and standard output a file (or -o), the pieces go out once the
// text's beginning shows it is not UTF-8; a NUL or an encoded-word found later sends the text
// to the whole text's run, and what was written for it is taken back first. Every way must
// leave what a pipe gets (where the whole text is looked at before a byte goes out), and the
// bytes the output held before the input, or got from an earlier input, stay.
TEST_F(StreamingCli, ALateNulOrFormTakesBackOnlyWhatItsInputWrote) {
  const std::string prose = Prose(kKoi8, 3 << 20);
  const std::string plain = folder_.Write("plain.txt", prose);
  const std::string form =
      folder_.Write("form.txt", prose + "Subject: =?koi8-r?B?8NLJ18XU?=\n" + Prose(kKoi8, 2000));
  const std::string nul =
      folder_.Write("nul.txt", prose + "abc" + std::string(1, '\0') + "def\n" + Prose(kKoi8, 99));
  const std::string cli = Quoted(LUMAR_CLI_PATH) + " -f koi8 ";
  const std::string out = folder_ / "out.txt";
  const std::string to_o = folder_ / "o.txt";
  const auto run = [](const std::string& command) {
    const int raw = std::system((command + " 2>/dev/null").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  // Through a pipe into `out`: lumar-cli's own status.
  const auto piped = [&](const std::string& inputs) {
    const std::string status = folder_ / "status";
    run("{ " + cli + inputs + "; echo $? >" + Quoted(status) + "; } | cat >" + Quoted(out));
    return std::stoi(ReadBytes(status));
  };
  for (const std::string& inputs :
       {Quoted(form), Quoted(nul), Quoted(plain) + " " + Quoted(nul) + " " + Quoted(plain),
        Quoted(plain) + " " + Quoted(form)}) {
    const int expected_status = piped(inputs);
    const std::string expected = ReadBytes(out);
    struct Way {
      const char* name;
      std::string command;
      std::string before;  // what the output held already
    };
    const Way ways[] = {
        {"to a file", cli + inputs + " >" + Quoted(out), ""},
        {"after bytes of its own", "{ printf 'kept\\n'; " + cli + inputs + "; } >" + Quoted(out),
         "kept\n"},
    };
    for (const Way& way : ways) {
      EXPECT_EQ(run(way.command), expected_status) << way.name << " " << inputs;
      EXPECT_TRUE(ReadBytes(out) == way.before + expected) << way.name << " " << inputs;
    }
  }
  // One input to -o: the same bytes, or no file when the NUL refuses the text.
  for (const std::string& input : {form, nul}) {
    const int expected_status = piped(Quoted(input));
    std::filesystem::remove(to_o);
    EXPECT_EQ(run(cli + "-o " + Quoted(to_o) + " " + Quoted(input)), expected_status) << input;
    if (input == nul) {
      EXPECT_FALSE(std::filesystem::exists(to_o));
    } else {
      EXPECT_TRUE(ReadBytes(to_o) == ReadBytes(out));
    }
  }
}

// `args` and `file` with standard output a file, after bytes of its own, and with -o, each
// against what a pipe gets (where the whole text is looked at before a byte goes out): the
// same status, the same bytes. Gives what the pipe got.
std::string ExpectEveryWayGivesWhatAPipeGets(const TempFolder& folder, const std::string& args,
                                             const std::string& file, const std::string& name) {
  const std::string cli = Quoted(LUMAR_CLI_PATH) + " " + args + " ";
  const std::string in = Quoted(file);
  const std::string out = folder / "out.txt";
  const std::string to_o = folder / "o.txt";
  const auto run = [](const std::string& command) {
    const int raw = std::system((command + " 2>/dev/null").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  const std::string status = folder / "status";
  run("{ " + cli + in + "; echo $? >" + Quoted(status) + "; } | cat >" + Quoted(out));
  const int expected_status = std::stoi(ReadBytes(status));
  const std::string expected = ReadBytes(out);
  const struct {
    const char* name;
    std::string command;
    std::string written;  // the file written
    std::string before;   // what the output held already
  } ways[] = {
      {"to a file", cli + in + " >" + Quoted(out), out, ""},
      {"after bytes of its own", "{ printf 'kept\\n'; " + cli + in + "; } >" + Quoted(out), out,
       "kept\n"},
      {"with -o", cli + "-o " + Quoted(to_o) + " " + in, to_o, ""},
  };
  for (const auto& way : ways) {
    std::filesystem::remove(to_o);
    EXPECT_EQ(run(way.command), expected_status) << way.name << "; " << name << "; " << args;
    const std::string got =
        std::filesystem::exists(way.written) ? ReadBytes(way.written) : std::string();
    EXPECT_TRUE(got == way.before + expected) << way.name << "; " << name << "; " << args;
  }
  return expected;
}

// With no source given and standard output a file (or -o), a large text whose sample (its
// beginning, middle and end) is right UTF-8 goes out as it came while its pieces are checked;
// a piece between the sample's parts that is not UTF-8, or holds a NUL or an encoded-word,
// takes back what was written and the text is chosen again over the whole of it.
TEST_F(StreamingCli, RightUtf8ThatGoesWrongBetweenItsSamplePartsIsLookedAtWhole) {
  const std::string head = Windows1251ToUtf8(Prose(kWindows, 1 << 20));
  const std::string tail = Windows1251ToUtf8(Prose(kWindows, 2 << 20));
  const struct {
    const char* name;
    std::string middle;  // between the sample's first and middle parts
  } texts[] = {
      {"right throughout", "Ещё одна строка.\n"},
      {"a KOI-8 line", ConvertText(Utf8ToWindows1251("Ещё одна строка.\n"), kWindows, kKoi8)},
      {"a Windows-1251 word in a line", "Слово " + Utf8ToWindows1251("слово") + " слово\n"},
      {"a character cut short", "Слово \xD0 слово\n"},
      {"an encoded-word", "Subject: =?koi8-r?B?8NLJ18XU?=\n"},
      {"a NUL", "abc" + std::string(1, '\0') + "def\n"},
  };
  for (const auto& text : texts) {
    const std::string whole = head + text.middle + tail;
    const std::string in = folder_.Write("in.txt", whole);
    const std::string piped = ExpectEveryWayGivesWhatAPipeGets(folder_, "", in, text.name);
    if (std::string(text.name) == "right throughout") {
      EXPECT_TRUE(piped == whole);
    }
  }
}

// With a transfer decoder and standard output a file (or -o), a large text is decoded once,
// as its pieces go out; a decoded text that would have been read otherwise (a NUL in it,
// UTF-8 throughout, ASCII only) takes back what was written and is looked at whole.
TEST_F(StreamingCli, ADecodedTextThatReadsOtherwiseIsLookedAtWhole) {
  const auto crlf = [](const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  const std::string koi8 = crlf(Prose(kKoi8, 1 << 20));
  std::string ascii;
  while (ascii.size() < (1 << 20)) ascii += "Plain ASCII text, line after line.\r\n";
  const struct {
    const char* name;
    std::string text;
  } texts[] = {
      {"Base64 of KOI-8", test::Base64Lines(koi8, "\n")},
      {"Base64 of KOI-8 with a NUL between the sample's parts",
       test::Base64Lines(koi8.substr(0, koi8.size() / 4), "\n") + "plain\n" +
           test::Base64Lines("abc" + std::string(1, '\0') + "def, and more of it\r\n", "\n") +
           "plain\n" + test::Base64Lines(koi8, "\n")},
      {"Base64 of right UTF-8",
       test::Base64Lines(crlf(Windows1251ToUtf8(Prose(kWindows, 1 << 20))), "\n")},
      {"Base64 of ASCII", test::Base64Lines(ascii, "\n")},
      {"quoted-printable KOI-8", test::QuotedLines(koi8, "\r\n")},
      {"Base64 of KOI-8 in LF lines: one line", test::Base64Lines(Prose(kKoi8, 1 << 20), "\n")},
  };
  for (const auto& text : texts) {
    const std::string in = folder_.Write("in.txt", text.text);
    for (const std::string args : {"--base64", "--base64 -f koi8 -t windows", "--qp",
                                   "--qp --html -f koi8", "--base64 -f koi8 --no-utf8"})
      ExpectEveryWayGivesWhatAPipeGets(folder_, args, in, text.name);
  }
}

// Standard output appended to an input file itself would have that input read back what was
// just written to it, without end: the input is refused and left as it was, the others are
// converted. (`timeout` turns such a run into a failure instead of a full disk.)
TEST_F(StreamingCli, AnInputThatIsStandardOutputTooIsRefused) {
  const std::string right = Windows1251ToUtf8(Prose(kWindows, 3 << 20));
  const std::string koi8 = Prose(kKoi8, 3 << 20);
  const std::string other = folder_.Write("other.txt", Prose(kKoi8, 2000));
  const std::string cli = "timeout 120 " + Quoted(LUMAR_CLI_PATH) + " ";
  const struct {
    const char* name;
    std::string text;
    std::string args;  // before the file's name; "<" reads it from standard input
  } cases[] = {
      {"right UTF-8, detected", right, ""},
      {"KOI-8, detected", koi8, ""},
      {"KOI-8 to UTF-8", koi8, "-f koi8 "},
      {"right UTF-8 from standard input", right, "<"},
      {"a small KOI-8 file", Prose(kKoi8, 3000), "-f koi8 "},
  };
  for (const auto& c : cases) {
    const std::string file = folder_.Write("in.txt", c.text);
    const std::string command = c.args == "<" ? cli + "<" + Quoted(file)
                                              : cli + c.args + Quoted(file) + " " + Quoted(other);
    const int raw =
        std::system((command + " >>" + Quoted(file) + " 2>" + Quoted(folder_ / "err.txt")).c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.name;
    EXPECT_EQ(WEXITSTATUS(raw), 2) << c.name;
    const std::string err = ReadBytes(folder_ / "err.txt");
    EXPECT_NE(err.find("is standard output too"), std::string::npos) << c.name << ": " << err;
    // The other input's result is appended; the refused one wrote nothing.
    const std::string appended = c.args == "<" ? std::string() : Run(c.args + Quoted(other)).out;
    EXPECT_TRUE(ReadBytes(file) == c.text + appended) << c.name;
  }
}

// Standard output that takes nothing, closed or full, is an error said once, whichever way
// the bytes were on their way: as they came (the kernel's copy), or converted.
TEST_F(StreamingCli, StandardOutputThatTakesNothingIsAnError) {
  const std::string right = folder_.Write("right.txt", Windows1251ToUtf8(Prose(kWindows, 3 << 20)));
  const std::string koi8 = folder_.Write("koi8.txt", Prose(kKoi8, 3 << 20));
  const std::string cli = Quoted(LUMAR_CLI_PATH);
  for (const std::string& args : {Quoted(right), Quoted(koi8), "-f koi8 " + Quoted(koi8)}) {
    for (const std::string output : {">/dev/full", ">&-"}) {
      const std::string err = folder_ / "err.txt";
      const int status =
          std::system((cli + " " + args + " " + output + " 2>" + Quoted(err)).c_str());
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 2) << args << " " << output;
      EXPECT_EQ(ReadBytes(err), "lumar-cli: cannot write standard output\n")
          << args << " " << output;
    }
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryIsOurs = false;  // the sanitizers' shadow memory is counted too
#else
constexpr bool kMemoryIsOurs = true;
#endif

// The peak resident memory, in megabytes, of lumar-cli run with `args` on `file`, given
// through a pipe or as its standard input; its output goes nowhere. GNU time measures it:
// a child of this process would count this process's memory from before its exec.
long PeakMegabytes(const std::string& args, const std::string& file, bool piped,
                   const TempFolder& folder) {
  const std::string measured = "/usr/bin/time -f %M -o " + Quoted(folder / "peak.txt") + " " +
                               Quoted(LUMAR_CLI_PATH) + " " + args + " >/dev/null 2>&1";
  const std::string command =
      piped ? "cat " + Quoted(file) + " | " + measured : measured + " <" + Quoted(file);
  if (std::system(command.c_str()) == -1) return -1;
  // A run that fails (a refused input) has its status on a line before the figure.
  std::string peak = ReadBytes(folder / "peak.txt");
  while (!peak.empty() && peak.back() == '\n') peak.pop_back();
  peak = peak.substr(peak.find_last_of('\n') + 1);
  return peak.empty() ? -1 : std::stol(peak) / 1024;
}

// Memory stays bounded whatever the input's size and the number of threads: 48 MB of input
// through every way of reading it, on eight threads, in well under the input's size.
TEST_F(StreamingCli, MemoryStaysBoundedWhateverTheInputAndTheThreads) {
  if (!kMemoryIsOurs) GTEST_SKIP() << "a sanitizer's memory would be counted";
  if (::access("/usr/bin/time", X_OK) != 0) GTEST_SKIP() << "GNU time is not installed";
  const std::string koi8_file = folder_.Write("koi8.txt", Prose(kKoi8, 48 << 20));
  const std::string utf8_file =
      folder_.Write("utf8.txt", Windows1251ToUtf8(Prose(kWindows, 48 << 20)));
  // The transfer decoders carry their state from piece to piece instead of taking the text
  // whole: Base64 of CR LF text, and quoted-printable with soft breaks.
  std::string crlf;
  for (const char c : Prose(kKoi8, 36 << 20)) crlf += c == '\n' ? "\r\n" : std::string(1, c);
  const std::string base64_file = folder_.Write("base64.txt", test::Base64Lines(crlf, "\n"));
  const std::string quoted_file =
      folder_.Write("quoted.txt", test::QuotedLines(Prose(kKoi8, 16 << 20), "\r\n"));
  // Base64 of text whose lines end in LF alone decodes into one line, converted in parts.
  const std::string one_line_file =
      folder_.Write("one_line.txt", test::Base64Lines(Prose(kKoi8, 36 << 20), "\n"));
  // A text that holds a NUL is refused or goes out as it came, as the run over its sample
  // says, without being read whole.
  const std::string nul_file =
      folder_.Write("nul.txt", Prose(kKoi8, 40 << 20) + std::string(1, '\0') + "\n");
  // UTF-8 whose escapes and encoded-words are decoded line by line, and plain ASCII, which
  // no code page reads as Russian.
  const char* const forms[] = {"wiki/%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82 \\u041f\\u0440\n",
                               "50% of C:\\temp\n", "Subject: =?koi8-r?B?8NLJ18XU?=\n"};
  std::string escaped;
  for (std::size_t k = 0; escaped.size() < (40u << 20); ++k) {
    escaped += Windows1251ToUtf8(Prose(kWindows, 4000));
    escaped += forms[k % 3];
  }
  const std::string escaped_file = folder_.Write("escaped.txt", escaped);
  std::string ascii;
  while (ascii.size() < (40u << 20)) ascii += "plain English text, nothing else in it\n";
  const std::string ascii_file = folder_.Write("ascii.txt", ascii);
  struct Case {
    const char* name;
    const char* args;
    const std::string& file;
  };
  const Case cases[] = {
      {"KOI-8 detected", "--threads 8", koi8_file},
      {"KOI-8 to UTF-8", "--threads 8 -f koi8 -t utf-8", koi8_file},
      {"KOI-8 to Windows", "--threads 8 -f koi8 -t cp1251", koi8_file},
      {"correct UTF-8", "--threads 8", utf8_file},
      {"Base64, KOI-8 detected", "--threads 8 --base64", base64_file},
      {"Base64, KOI-8 to UTF-8", "--threads 8 --base64 -f koi8 -t utf-8", base64_file},
      {"quoted-printable and HTML, KOI-8 detected", "--threads 8 --qp --html", quoted_file},
      {"quoted-printable, KOI-8 to UTF-8", "--threads 8 --qp -f koi8 -t utf-8", quoted_file},
      {"Base64 of LF lines, KOI-8 detected", "--threads 8 --base64", one_line_file},
      {"Base64 of LF lines, KOI-8 to Windows", "--threads 8 --base64 -f koi8 -t cp1251",
       one_line_file},
      {"a NUL, KOI-8 to UTF-8", "--threads 8 -f koi8 -t utf-8", nul_file},
      {"a NUL, KOI-8 detected", "--threads 8", nul_file},
      {"UTF-8 with escapes and encoded-words, detected", "--threads 8 --percent --escapes",
       escaped_file},
      {"plain ASCII, detected", "--threads 8", ascii_file},
      {"a NUL, KOI-8 to UTF-8 with a report", "--threads 8 -f koi8 --report", nul_file},
  };
  for (const Case& c : cases) {
    for (const bool piped : {false, true}) {
      const long peak = PeakMegabytes(c.args, c.file, piped, folder_);
      EXPECT_GT(peak, 0) << c.name;
      EXPECT_LT(peak, 40) << c.name << (piped ? ", through a pipe" : ", from a file");
    }
  }
}

// Quoted-printable whose every line ends in a soft break is one group, one line of the
// decoded text: written to a file (whose output can be taken back), it is decoded and
// given as it comes, on the guess that the group is one to decode, in bounded memory.
TEST_F(StreamingCli, SoftBreaksOnlyStreamInBoundedMemory) {
  if (!kMemoryIsOurs) GTEST_SKIP() << "a sanitizer's memory would be counted";
  if (::access("/usr/bin/time", X_OK) != 0) GTEST_SKIP() << "GNU time is not installed";
  const std::string file =
      folder_.Write("soft.txt", test::QuotedLines(Prose(kKoi8, 14 << 20), "\n", true));
  const std::string out = folder_ / "out.txt";
  for (const char* args : {"--threads 8 --qp -f koi8 -t utf-8 -o ", "--threads 8 --qp -o "}) {
    const long peak = PeakMegabytes(args + Quoted(out), file, false, folder_);
    EXPECT_GT(peak, 0) << args;
    EXPECT_LT(peak, 32) << args;
  }
}

// Starts lumar-cli with pipes on both ends, writes `first` and waits for output to appear
// while standard input is still open.
bool OutputBeforeInputEnds(const std::vector<std::string>& args, const std::string& first) {
  int in[2];
  int out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDERR_FILENO);  // the output closed early is no news
    ::close(in[1]);
    ::close(out[0]);
    std::vector<char*> argv{const_cast<char*>(LUMAR_CLI_PATH)};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(LUMAR_CLI_PATH, argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  bool seen = false;
  // Write while reading, so that neither pipe fills up; stop at the first output byte.
  while (!seen) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    const nfds_t count = written < first.size() ? 2 : 1;
    if (::poll(fds, count, 120000) <= 0) break;  // a guard against hanging, not a wait
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      char byte;
      seen = ::read(out[0], &byte, 1) == 1;
      if (!seen) break;
    }
    if (count == 2 && (fds[1].revents & POLLOUT)) {
      const ssize_t put = ::write(in[1], first.data() + written,
                                  std::min<std::size_t>(first.size() - written, 1 << 16));
      if (put <= 0) break;
      written += static_cast<std::size_t>(put);
    }
  }
  ::close(in[1]);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return seen;
}

TEST_F(StreamingCli, OutputStartsBeforeTheInputEnds) {
  // Past the first megabytes that standard input keeps to look at.
  const std::string text = Prose(kKoi8, 24 << 20);
  EXPECT_TRUE(OutputBeforeInputEnds({}, text));
  EXPECT_TRUE(OutputBeforeInputEnds({"-f", "koi8", "--no-utf8"}, text));
}

TEST_F(StreamingCli, DetectNamesTheSourceAndConvertsNothing) {
  struct Case {
    std::string bytes;
    std::string expected;
    int status;
  };
  const Case cases[] = {
      {Prose(kKoi8, 4000), ": KOI8-R; steps: KOI8-R>windows-1251; confidence ", 0},
      {Prose(kWindows, 4000), ": windows-1251; steps: none; confidence ", 0},
      {Prose(kDos, 4000), ": IBM866; steps: IBM866>windows-1251; confidence ", 0},
      {Prose(kIso, 4000), ": ISO-8859-5; steps: ISO-8859-5>windows-1251; confidence ", 0},
      {Windows1251ToUtf8(Prose(kWindows, 4000)), ": UTF-8; steps: none; confidence ", 0},
      {"plain English only\n", ": not recognised", 1},
  };
  for (const Case& c : cases) {
    const std::string file = folder_.Write("in.txt", c.bytes);
    const Result r = Run("--detect " + Quoted(file));
    EXPECT_EQ(r.out.substr(0, file.size() + c.expected.size()), file + c.expected);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    EXPECT_EQ(r.status, c.status) << c.expected;
    EXPECT_TRUE(ReadBytes(file) == c.bytes);
  }
  const std::string file = folder_.Write("in.txt", Prose(kKoi8, 4000));
  const Result from_input = Run("--detect", file);
  EXPECT_TRUE(
      from_input.out.starts_with("standard input: KOI8-R; steps: KOI8-R>windows-1251; confidence "))
      << from_input.out;
  EXPECT_EQ(Run("--detect -f koi8 " + Quoted(file)).status, 2);
  EXPECT_EQ(Run("--detect -i " + Quoted(file)).status, 2);
}

TEST_F(StreamingCli, ThreadCountFromTheOptionOrTheEnvironment) {
  const std::string file = folder_.Write("in.txt", Prose(kKoi8, 3 << 20));
  const Result all = Run("-f koi8 " + Quoted(file));
  ASSERT_EQ(all.status, 0);
  for (const std::string args : {"--threads 1", "--threads=3"}) {
    const Result r = Run(args + " -f koi8 " + Quoted(file));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == all.out) << args;
  }
  const Result from_environment = Run("-f koi8 " + Quoted(file), "/dev/null", "LUMAR_THREADS=2 ");
  EXPECT_EQ(from_environment.status, 0);
  EXPECT_TRUE(from_environment.out == all.out);
  // The option wins over the environment, even over a bad value there.
  EXPECT_EQ(Run("--threads 2 -f koi8 " + Quoted(file), "/dev/null", "LUMAR_THREADS=x ").status, 0);

  for (const std::string bad : {"0", "-1", "two", "", "1.5", "100000"}) {
    Result r = Run("--threads " + Quoted(bad) + " " + Quoted(file));
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("--threads needs a whole number of threads"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    r = Run(Quoted(file), "/dev/null", "LUMAR_THREADS=" + Quoted(bad) + " ");
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("LUMAR_THREADS needs a whole number of threads"), std::string::npos)
        << r.err;
  }
}

TEST_F(StreamingCli, GnuParallelGivesTheBytesOfOneRun) {
  if (std::system("command -v parallel >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "GNU parallel is not installed";
  const std::string file = folder_.Write("big.txt", Prose(kKoi8, 12 << 20));
  const std::string one = folder_ / "one.txt";
  const std::string split = folder_ / "split.txt";
  const std::string cli = Quoted(LUMAR_CLI_PATH);
  const std::string options = " -f koi8 -t utf-8 --no-utf8";
  ASSERT_EQ(std::system((cli + options + " " + Quoted(file) + " >" + Quoted(one)).c_str()), 0);
  const std::string recipe = "parallel --will-cite --pipe --keep-order --block 1M " + cli +
                             options + " <" + Quoted(file) + " >" + Quoted(split);
  ASSERT_EQ(std::system(recipe.c_str()), 0);
  EXPECT_GT(ReadBytes(one).size(), std::size_t{12 << 20});
  EXPECT_TRUE(ReadBytes(split) == ReadBytes(one));
}

}  // namespace
}  // namespace lumar::cli
