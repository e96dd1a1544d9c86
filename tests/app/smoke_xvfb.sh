#!/usr/bin/env bash
# Starts the real desktop program on a virtual X server and waits for its window titled
# "LUMAR". Exit 77 (skipped) only when xvfb-run is not installed.
set -euo pipefail
program="${1:?usage: smoke_xvfb.sh path/to/lumar}"
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
command -v xvfb-run >/dev/null || { echo "xvfb-run not installed: skipped"; exit 77; }
command -v xwininfo >/dev/null || { echo "xwininfo (x11-utils) is needed"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config"

cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -u
"$1" DEBUG >"$2/program.log" 2>&1 &
pid=$!
found=1
for _ in $(seq 1 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"LUMAR"'; then found=0; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
if [ "$found" -ne 0 ]; then
  echo "no window titled LUMAR came up"; cat "$2/program.log"
fi
exit "$found"
INSIDE
chmod +x "$work/inside.sh"

cd "$work"
HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24" "$work/inside.sh" "$program" "$work"
echo "window titled LUMAR came up"
