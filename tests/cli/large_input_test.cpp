// The built lumar-cli on inputs large enough to be converted in pieces.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "cli/output_text.h"
#include "engine/conversion_run.h"
#include "engine/exit_status.h"
#include "engine/headless_window.h"
#include "temp_folder.h"
#include "text/line_breaks.h"
#include "text/windows1251.h"

namespace lumar::cli {
namespace {

constexpr int kSuccess = ExitCode(ExitStatus::kSuccess);

using test::ReadBytes;
using test::TempFolder;

// About nine megabytes of Russian prose in KOI-8, lines ending in CR LF.
std::string LargeKoi8Text() {
  const std::string line = ConvertText(
      Utf8ToWindows1251("Положение это продолжалось уже третий день и мучительно чувствовалось"),
      kWindows, kKoi8);
  std::string text;
  while (text.size() < (9 << 20)) text += line + "\r\n";
  return text;
}

// What one run over the whole text leaves, written with CR LF line ends in Windows-1251.
std::string WholeRun(const std::string& text) {
  EngineState state;
  state.cfg = DefaultSettings(0);
  HeadlessWindow window;
  window.source_box = "KOI-8";
  window.target_box = "Windows";
  window.options[RunOption::kUtf8] = true;
  window.text_pane = SplitIntoLines(text);
  RunConversion(state, window);
  return JoinWithCrLf(state.working_text);
}

int RunCli(const std::string& arguments) {
  const int status = std::system((std::string(LUMAR_CLI_PATH) + " " + arguments).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LargeInput, ConvertsExactlyAsOneRunOverTheWholeText) {
  TempFolder folder;
  const std::string text = LargeKoi8Text();
  const std::string in = folder.Write("big.txt", text);
  const std::string out = folder / "out.txt";
  ASSERT_EQ(RunCli("--from koi8 --to windows '" + in + "' > '" + out + "'"), kSuccess);
  EXPECT_TRUE(ReadBytes(out) == WholeRun(text));
  EXPECT_TRUE(ReadBytes(out) == ConvertText(text, kKoi8, kWindows));
}

TEST(LargeInput, AUtf8LineInAnEightBitTextIsConvertedAsTheWholeRunDoes) {
  // The text as a whole is not UTF-8, so the UTF-8 stage leaves every line to the code page.
  TempFolder folder;
  std::string text = LargeKoi8Text();
  text += "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n";  // "Привет" in UTF-8
  const std::string in = folder.Write("big.txt", text);
  ASSERT_EQ(RunCli("-i --from koi8 --to windows '" + in + "'"), kSuccess);
  const std::string result = ReadBytes(in);
  EXPECT_TRUE(result == WholeRun(text));
  EXPECT_TRUE(result == ConvertText(text, kKoi8, kWindows));
}

}  // namespace
}  // namespace lumar::cli
