#!/usr/bin/env bash
# Configures and builds LUMAR in build/ (Release with debug info): the desktop program,
# lumar-cli, the tests and the benchmarks, with no sanitizer. Each choice is given
# explicitly, so that what another script left in the cache does not carry over; extra
# arguments go to cmake after them and win.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMAR_BUILD_DIR:-$root/build}"
generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMAR_BUILD_GUI=ON -DLUMAR_BUILD_TESTS=ON -DLUMAR_BUILD_BENCH=ON -DLUMAR_BUILD_FUZZ=OFF \
  -DLUMAR_SANITIZE=OFF -DLUMAR_SANITIZE_THREAD=OFF "$@"
cmake --build "$build" -j "$(nproc)"
