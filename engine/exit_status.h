#pragma once
// How a run ends for whoever started the program: the exit statuses of both front ends.

namespace lumar {

enum class ExitStatus {
  kSuccess = 0,        // every input converted, or already right
  kNotRecognised = 1,  // no source code page was recognised for some input: left alone
  kError = 2,          // a usage, file or run error
};

constexpr int ExitCode(ExitStatus status) {
  return static_cast<int>(status);
}

// The status of several inputs is the worst of theirs: an error outweighs a text that was
// not recognised, and that outweighs success.
constexpr ExitStatus Worse(ExitStatus a, ExitStatus b) {
  return a > b ? a : b;
}

}  // namespace lumar
