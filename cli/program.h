#pragma once
// lumar-cli from its arguments to its exit status.

#include <string>
#include <vector>

#include "engine/exit_status.h"

namespace lumar::cli {

// The worst status of the inputs; kError for a usage error.
ExitStatus RunProgram(const std::vector<std::string>& args);

}  // namespace lumar::cli
