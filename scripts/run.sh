#!/usr/bin/env bash
# Sets everything up and starts the LUMAR desktop program. Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" run
"$root/scripts/build.sh" -DLUMAR_BUILD_GUI=ON -DLUMAR_BUILD_TESTS=OFF -DLUMAR_BUILD_BENCH=OFF \
  >/dev/null
build="${LUMAR_BUILD_DIR:-$root/build}"
if [ ! -x "$build/app/lumar" ]; then
  exec "$build/cli/lumar-cli" "$@"
fi
# Without a display the desktop program cannot show its window; the command line can do
# the same work on files.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  echo "run.sh: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset); for files use lumar-cli: $build/cli/lumar-cli --help" >&2
  exit 1
fi
exec "$build/app/lumar" "$@"
