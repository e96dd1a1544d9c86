#!/usr/bin/env bash
# The real program under a virtual X server with a window manager (openbox) and a tray
# (trayer): minimized with the tray icon on, the window hides in the tray, and a second
# start brings it back as large as it was, trip after trip (window managers give a window
# that was hidden while minimized a few pixels less each time unless the program keeps its
# size). Exit 77 (skipped) when Xvfb, openbox, trayer or xdotool is not installed.
#
# The waits have deadlines, not fixed times: the test waits for the window, the tray and
# the window manager, not for a clock.
set -euo pipefail
program="${1:?usage: tray_xvfb.sh path/to/lumar}"
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
for tool in Xvfb openbox trayer xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool not installed: skipped"; exit 77; }
done
trips=5
patience=240  # seconds, for each thing waited for
work="$(mktemp -d)"
pids=()
desktop=()  # the server, window manager and tray being started
# Ends what we started, the last first, and keeps the test's own status.
cleanup() {
  local status=$?
  set +e
  pids+=("${desktop[@]}")
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/config" "$work/run"
chmod 0700 "$work/run"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=xcb

fail() {
  echo "$1"
  echo "-- the program's log:"; cat "$work/program.log" 2>/dev/null || true
  echo "-- the server's log:"; cat "$work/server.log" 2>/dev/null || true
  echo "-- the window manager's log:"; cat "$work/wm.log" 2>/dev/null || true
  echo "-- the tray's log:"; cat "$work/tray.log" 2>/dev/null || true
  exit 1
}
# Looks until the command succeeds or the deadline passes; the pace of looking is not a
# wait for the event.
looked_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
# Fails the test when what it looks for has not come after the patience.
until_true() {
  local what="$1"
  shift
  looked_for "$patience" "$@" || fail "gave up waiting for $what"
}
window_up() { xdotool search --onlyvisible --name '^LUMAR$'; }
window_away() { ! window_up; }
tray_up() { xdotool search --onlyvisible --class '^trayer$'; }
server_answers() { xdotool getdisplaygeometry; }
size_of() { xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: *\([0-9]*x[0-9]*\).*/\1/p'; }
has_size() { [ "$(size_of "$1")" = "$2" ]; }
# A window manager that is still taking in a window just mapped may drop a request to
# minimize it, so the request is made again at every look until the window is gone.
minimized() { window_away || { xdotool windowminimize "$window"; false; }; }

# The server picks a free display and writes its number once it accepts connections.
# Without -noreset it starts itself over whenever its last client leaves (the look that
# it answers is such a client), and a window manager that connects during that reset
# fails to open the display.
start_server() {
  rm -f "$work/display"
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    >>"$work/server.log" 2>&1 &
  desktop+=($!)
  display=""
  read -r -t "$patience" display <"$work/display" && [ -n "$display" ] || return 1
  export DISPLAY=":$display"
}
# A tray that ends before it shows (it can lose the race for the display's tray selection
# to the window manager's start) is started again.
start_tray() {
  trayer --edge top --align right --widthtype pixel --width 100 >>"$work/tray.log" 2>&1 &
  tray=$!
  desktop+=("$tray")
}
tray_shown() { tray_up || { kill -0 "$tray" 2>/dev/null || start_tray; false; }; }
# The window manager has taken the display once it answers for its desktops; one that
# ended before that is started again.
start_window_manager() {
  openbox >>"$work/wm.log" 2>&1 &
  wm=$!
  desktop+=("$wm")
}
wm_up() { xdotool get_num_desktops; }
wm_managing() { wm_up || { kill -0 "$wm" 2>/dev/null || start_window_manager; false; }; }
stop_desktop() {
  local pid
  for pid in "${desktop[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  desktop=()
}
# Server, window manager and tray. Servers of other runs starting or ending at the same
# moment can contend for a display number, and a server that lost its display leaves
# everything after it waiting for nothing; then the whole desktop is started again on a
# display of its own. A start on a quiet machine takes well under a second.
start_desktop() {
  start_server || return 1
  looked_for 60 server_answers || return 1
  start_window_manager
  looked_for 60 wm_managing || return 1
  start_tray
  looked_for 60 tray_shown
}
for attempt in 1 2 3 4 5; do
  start_desktop && break
  echo "the desktop did not come up (attempt $attempt)" >>"$work/server.log"
  stop_desktop
  [ "$attempt" -lt 5 ] || fail "gave up waiting for the virtual X server and the tray"
done
pids+=("${desktop[@]}")
desktop=()
cd "$work"
"$program" >"$work/program.log" 2>&1 &
pids+=($!)

until_true "the window" window_up
window="$(window_up | head -n1)"
xdotool windowsize "$window" 700 480
until_true "the window at 700x480" has_size "$window" 700x480
for ((trip = 1; trip <= trips; trip++)); do
  until_true "the window in the tray (trip $trip)" minimized
  "$program" >>"$work/program.log" 2>&1  # a second start asks the first to show itself
  until_true "the window back (trip $trip)" window_up
  window="$(window_up | head -n1)"
  until_true "the window back at 700x480 (trip $trip; it is $(size_of "$window"))" \
    has_size "$window" 700x480
done
echo "the window kept its size through $trips trips into the tray"
