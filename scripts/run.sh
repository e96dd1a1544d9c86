#!/usr/bin/env bash
# Sets everything up and starts the LUMAR desktop program. Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" run
"$root/scripts/build.sh" -DLUMAR_BUILD_TESTS=OFF -DLUMAR_BUILD_BENCH=OFF >/dev/null
build="${LUMAR_BUILD_DIR:-$root/build}"
if [ -x "$build/app/lumar" ]; then
  exec "$build/app/lumar" "$@"
fi
exec "$build/cli/lumar-cli" "$@"
