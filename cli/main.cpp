// lumar-cli: repairs Russian text that arrived in the wrong character encoding.

#include <string>
#include <vector>

#include "cli/program.h"

int main(int argc, char** argv) {
  return lumar::cli::RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
