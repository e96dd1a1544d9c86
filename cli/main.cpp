// lumar-cli: repairs Russian text that arrived in the wrong character encoding.

#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cli/program.h"

namespace {

// A large text is converted in pieces on every core, each piece's lines freed as the next
// one is allocated. Keeping freed memory with the allocator, instead of handing it back to
// the system after every piece, spares the page faults that the cores would queue on.
void KeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  return lumar::ExitCode(lumar::cli::RunProgram(std::vector<std::string>(argv + 1, argv + argc)));
}
