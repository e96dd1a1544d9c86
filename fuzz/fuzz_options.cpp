// The command line parser on any arguments (the input split at NUL bytes): it must end,
// and either refuse with a message or give options that hold together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/options.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  const lumar::cli::ParseOutcome outcome = lumar::cli::ParseOptions(args);
  if (!outcome.error.empty()) return 0;
  const lumar::cli::CliOptions& o = outcome.options;
  Check(o.source <= lumar::kIso);
  Check(o.target >= lumar::kWindows && o.target <= lumar::kIso);
  Check(!(o.utf8_output && o.target != lumar::kWindows));
  if (!o.help && !o.version) {
    Check(!(o.in_place && !o.output.empty()));
    if (o.in_place) Check(!o.files.empty());
  }
  return 0;
}
