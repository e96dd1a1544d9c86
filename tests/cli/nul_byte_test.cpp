// Inputs holding a NUL byte, run through the built lumar-cli. A converted text's lines end at
// the first NUL, so such a text is refused whole (exit 2, nothing written, -i files left as
// they were) rather than cut; a text not recognised still goes out byte for byte.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "engine/exit_status.h"
#include "temp_folder.h"
#include "text/code_pages.h"
#include "text/windows1251.h"

namespace lumar::cli {
namespace {

using test::Quoted;
using test::ReadBytes;
using test::TempFolder;

constexpr int kSuccess = ExitCode(ExitStatus::kSuccess);
constexpr int kNotRecognised = ExitCode(ExitStatus::kNotRecognised);
constexpr int kError = ExitCode(ExitStatus::kError);

const std::string kNul(1, '\0');

std::string ProseUtf8(const std::string& end) {
  return "Все счастливые семьи похожи друг на друга, каждая несчастливая семья несчастлива "
         "по-своему." +
         end +
         "Всё смешалось в доме Облонских. Жена узнала, что муж был в связи с бывшею в их доме "
         "француженкою-гувернанткой, и объявила мужу, что не может жить с ним в одном доме." +
         end;
}
std::string Koi8(const std::string& utf8) {
  return ConvertText(Utf8ToWindows1251(utf8), kWindows, kKoi8);
}
// Far beyond the first piece the input is read in (1 MiB), with the NUL near its end.
std::string LargeKoi8WithLateNul() {
  std::string text;
  while (text.size() < (3u << 20)) text += Koi8(ProseUtf8("\n"));
  return text + "abc" + kNul + "def\n" + Koi8(ProseUtf8("\n"));
}

// Past the first megabytes a pipe keeps to look at (4 MiB), which are not UTF-8: the pipe
// streams on, and its pieces meet the NUL.
std::string VeryLargeKoi8WithLateNul() {
  std::string text;
  while (text.size() < (6u << 20)) text += Koi8(ProseUtf8("\n"));
  return text + "abc" + kNul + "def\n" + Koi8(ProseUtf8("\n"));
}
// French in Latin-1, which no Russian reading recognises.
std::string Latin1French() {
  std::string text;
  while (text.size() < 2000)
    text +=
        "Le caf\xe9 est d\xe9j\xe0 pr\xeat, na\xefve \xe9l\xe8ve. Tr\xe8s bien, \xe0 "
        "bient\xf4t.\n";
  return text;
}

enum class From { kFile, kStandardInput, kPipe };
enum class To { kStandardOutput, kOutputFile, kInPlace };

struct Case {
  const char* name;
  std::string input;
  std::vector<std::string> options;
  From from;
  To to;
  int status;
  std::string out;  // what standard output, -o's file or the -i file holds after the run
};

std::vector<Case> Cases() {
  const std::string koi8 = Koi8(ProseUtf8("\n"));
  const std::string koi8_crlf = Koi8(ProseUtf8("\r\n"));
  const std::string english = "plain text only\nand more of it\n";
  const std::vector<std::string> explicit_koi8 = {"-f", "koi8"};
  const std::vector<std::string> detect = {};
  return {
      {"at the start, -f koi8, file", kNul + koi8, explicit_koi8, From::kFile, To::kStandardOutput,
       kError, ""},
      {"in the middle, -f koi8, stdin", koi8 + kNul + koi8, explicit_koi8, From::kStandardInput,
       To::kStandardOutput, kError, ""},
      {"at the end, detected, file", koi8 + kNul, detect, From::kFile, To::kStandardOutput, kError,
       ""},
      {"in a CR LF line, detected, stdin", koi8_crlf.substr(0, 20) + kNul + koi8_crlf.substr(20),
       detect, From::kStandardInput, To::kStandardOutput, kError, ""},
      {"in a CR LF line, -f koi8, -o", koi8_crlf + "x" + kNul + "y\r\n", explicit_koi8, From::kFile,
       To::kOutputFile, kError, ""},
      {"large, past the first piece, -f koi8, file", LargeKoi8WithLateNul(), explicit_koi8,
       From::kFile, To::kStandardOutput, kError, ""},
      {"large, past the first piece, detected, stdin", LargeKoi8WithLateNul(), detect,
       From::kStandardInput, To::kStandardOutput, kError, ""},
      {"large, past the first piece, detected, -o", LargeKoi8WithLateNul(), detect, From::kFile,
       To::kOutputFile, kError, ""},
      {"in the middle, -f koi8, -i", koi8 + kNul + koi8, explicit_koi8, From::kFile, To::kInPlace,
       kError, koi8 + kNul + koi8},
      {"large, detected, -i", LargeKoi8WithLateNul(), detect, From::kFile, To::kInPlace, kError,
       LargeKoi8WithLateNul()},
      // Not recognised: every byte goes out as it came, the NUL and what follows it too.
      {"not recognised, file", english + kNul + english, detect, From::kFile, To::kStandardOutput,
       kNotRecognised, english + kNul + english},
      {"not recognised, stdin, -o", english + kNul + english, detect, From::kStandardInput,
       To::kOutputFile, kNotRecognised, english + kNul + english},
      // With the source detected or a report asked for, the run over the sample tells
      // whether the text would be converted; then it is refused without being read whole.
      {"detected, with a report, file",
       koi8 + kNul + koi8,
       {"--report"},
       From::kFile,
       To::kStandardOutput,
       kError,
       ""},
      {"-f koi8 with a JSON report, stdin",
       koi8 + kNul + koi8,
       {"-f", "koi8", "--report=json"},
       From::kStandardInput,
       To::kStandardOutput,
       kError,
       ""},
      {"large, past the first piece, detected, a pipe", LargeKoi8WithLateNul(), detect, From::kPipe,
       To::kStandardOutput, kError, ""},
      // Met by the pieces after the pipe streamed on: standard output (a file here) and -o
      // are taken back.
      {"past a pipe's first megabytes, detected", VeryLargeKoi8WithLateNul(), detect, From::kPipe,
       To::kStandardOutput, kError, ""},
      {"past a pipe's first megabytes, -f koi8, -o", VeryLargeKoi8WithLateNul(), explicit_koi8,
       From::kPipe, To::kOutputFile, kError, ""},
      {"not recognised 8-bit, a pipe", Latin1French() + kNul + Latin1French(), detect, From::kPipe,
       To::kStandardOutput, kNotRecognised, Latin1French() + kNul + Latin1French()},
      {"not recognised 8-bit, with a report, -o",
       Latin1French() + kNul + koi8,
       {"--report"},
       From::kFile,
       To::kOutputFile,
       kNotRecognised,
       Latin1French() + kNul + koi8},
      // The same text without the NUL is converted as ever.
      {"no NUL, -f koi8, stdin", koi8, explicit_koi8, From::kStandardInput, To::kStandardOutput,
       kSuccess, ProseUtf8("\n")},
  };
}

class NulByte : public ::testing::TestWithParam<std::size_t> {};

TEST_P(NulByte, IsKeptOrRefusedNeverCut) {
  const Case c = Cases()[GetParam()];
  TempFolder folder;
  const std::string file = folder.Write("in.txt", c.input);
  const std::string output = folder / "out.txt";
  std::string command = Quoted(LUMAR_CLI_PATH);
  for (const auto& option : c.options) command += " " + Quoted(option);
  if (c.to == To::kOutputFile) command += " -o " + Quoted(output);
  if (c.to == To::kInPlace) command += " -i";
  if (c.from == From::kPipe) command = "cat " + Quoted(file) + " | " + command;
  if (c.from == From::kFile) command += " " + Quoted(file);
  if (c.from == From::kStandardInput) command += " - <" + Quoted(file);
  command += " >" + Quoted(folder / "stdout") + " 2>" + Quoted(folder / "stderr");
  const int raw = std::system(command.c_str());
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const std::string err = ReadBytes(folder / "stderr");
  EXPECT_EQ(status, c.status) << err;
  const std::string out = ReadBytes(folder / "stdout");
  switch (c.to) {
    case To::kStandardOutput:
      EXPECT_EQ(out.size(), c.out.size());
      EXPECT_TRUE(out == c.out);
      break;
    case To::kOutputFile:
      EXPECT_EQ(out, "");
      if (c.status == kError) {
        EXPECT_FALSE(std::filesystem::exists(output));
      } else {
        EXPECT_TRUE(ReadBytes(output) == c.out);
      }
      break;
    case To::kInPlace:
      EXPECT_EQ(out, "");
      EXPECT_TRUE(ReadBytes(file) == c.out);
      break;
  }
  if (c.status == kError) {
    EXPECT_NE(err.find("NUL"), std::string::npos) << err;
    // Nothing left behind: the input and what the test itself wrote.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      (void)entry;
      ++entries;
    }
    EXPECT_EQ(entries, 3U);
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::size_t>& info) {
  std::string name;
  for (const char c : std::string(Cases()[info.param].name)) name += std::isalnum(c) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, NulByte, ::testing::Range<std::size_t>(0, Cases().size()),
                         CaseName);

}  // namespace
}  // namespace lumar::cli
