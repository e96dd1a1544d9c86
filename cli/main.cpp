// lumar-cli: repairs Russian text that arrived in the wrong character encoding.

#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cli/program.h"

namespace {

// A text is converted in pieces on several threads, each piece's lines freed as the next
// one is allocated. A few heaps shared by the threads keep the memory of the pieces in
// flight, whatever the number of threads; a freed piece's memory stays for the next one.
// Setting the trim threshold fixes the mapping threshold too, at 128 KB unless it is set:
// every buffer of a piece or a sample would then be mapped anew and its fresh pages cleared
// by the kernel (half the page faults of a conversion), instead of taken from the heap.
void ShareHeaps() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 8);
  mallopt(M_TRIM_THRESHOLD, 4 << 20);
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  ShareHeaps();
  return lumar::ExitCode(lumar::cli::RunProgram(std::vector<std::string>(argv + 1, argv + argc)));
}
