#!/usr/bin/env bash
# Starts the real desktop program on a virtual X server and waits for its window titled
# "LUMAR". Exit 77 (skipped) only when Xvfb is not installed.
#
# The server picks its own free display and tells us its number (-displayfd), so any
# number of these runs, ours or other suites', can start at the same moment without two
# of them claiming the same display. The waits have deadlines, not fixed times: on a busy
# machine a start may take long, and the test waits for the window, not for a clock.
set -euo pipefail
program="${1:?usage: smoke_xvfb.sh path/to/lumar}"
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
command -v Xvfb >/dev/null || { echo "Xvfb not installed: skipped"; exit 77; }
command -v xwininfo >/dev/null || { echo "xwininfo (x11-utils) is needed"; exit 1; }

patience=240  # seconds, for the server and then for the window
work="$(mktemp -d)"
server=""
program_pid=""
# Ends what we started and keeps the test's own status: how the program or the server end
# once told to is not what this test checks.
cleanup() {
  local status=$?
  set +e
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/config" "$work/run"
chmod 0700 "$work/run"

# The server writes its display number to the pipe once it accepts connections. Servers
# of other runs starting at the same moment may contend for a display number, and the
# loser ends at once; it is started again, a few times, before the test gives up.
start_server() {
  rm -f "$work/display"
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    >>"$work/server.log" 2>&1 &
  server=$!
  display=""
  read -r -t "$patience" display <"$work/display" && [ -n "$display" ]
}
display=""
for attempt in 1 2 3 4 5; do
  start_server && break
  wait "$server" 2>/dev/null || true
  server=""
  echo "the virtual X server did not start (attempt $attempt)" >>"$work/server.log"
done
if [ -z "$display" ]; then
  echo "the virtual X server did not start"; cat "$work/server.log"; exit 1
fi
export DISPLAY=":$display"

cd "$work"
HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
  QT_QPA_PLATFORM=xcb "$program" DEBUG >"$work/program.log" 2>&1 &
program_pid=$!

deadline=$((SECONDS + patience))
while ! xwininfo -root -tree 2>/dev/null | grep -q '"LUMAR"'; do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "the program ended before its window came up"; cat "$work/program.log"
    echo "-- the X server's log:"; cat "$work/server.log"; exit 1
  fi
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "no window titled LUMAR came up in ${patience}s"; cat "$work/program.log"; exit 1
  fi
  sleep 0.1  # the pace of looking, not a wait for the window
done
echo "window titled LUMAR came up"
