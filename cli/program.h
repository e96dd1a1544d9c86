#pragma once
// lumar-cli from its arguments to its exit status.

#include <string>
#include <vector>

namespace lumar::cli {

// 0 every input converted, 1 detection failed for some input, 2 usage or file errors.
int RunProgram(const std::vector<std::string>& args);

}  // namespace lumar::cli
