#pragma once
// Runs the real lumar-cli through the shell, as a script would, and catches its status and
// both output streams in files of the test's folder.

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace lumar::cli::test {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// One argument for the shell, whatever it holds.
inline std::string Quoted(const std::string& arg) {
  std::string out = "'";
  for (const char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs `command < input_file`, its streams caught in `folder`.
inline Result RunCommand(const std::string& command, const std::string& input_file,
                         const TempFolder& folder) {
  const std::string line = command + " <" + Quoted(input_file) + " >" + Quoted(folder / ".stdout") +
                           " 2>" + Quoted(folder / ".stderr");
  Result r;
  const int raw = std::system(line.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadBytes(folder / ".stdout");
  r.err = ReadBytes(folder / ".stderr");
  return r;
}

// Runs lumar-cli with `args`, `input` on its standard input.
inline Result RunCli(const std::vector<std::string>& args, const std::string& input,
                     const TempFolder& folder) {
  std::string command = Quoted(LUMAR_CLI_PATH);
  for (const auto& arg : args) command += " " + Quoted(arg);
  return RunCommand(command, folder.Write(".stdin", input), folder);
}

}  // namespace lumar::cli::test
