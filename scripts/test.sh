#!/usr/bin/env bash
# Sets everything up, builds LUMAR with its tests and runs all of them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" test
"$root/scripts/build.sh" -DLUMAR_BUILD_GUI=ON -DLUMAR_BUILD_TESTS=ON -DLUMAR_BUILD_BENCH=ON
build="${LUMAR_BUILD_DIR:-$root/build}"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
