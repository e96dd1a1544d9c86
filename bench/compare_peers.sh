#!/usr/bin/env bash
# lumar-cli side by side with its peers on the same inputs, in one run, as one table:
#   KOI8-R -> CP1251 and KOI8-R -> UTF-8 (from a file and from standard input) against iconv,
#   an auto-detected 8-bit text, correct UTF-8 and 1,000 small files against enca and uchardet,
#   the full chain search (limit above 100, so nothing ends it early) against a reference
#   build of lumar-cli, on random bytes and on Russian prose.
# Every task runs with all cores and on one core (taskset -c 0, plus --threads 1 when the
# program has it). Columns: CPU seconds (user + system, to the microsecond) and wall seconds,
# each the least of RUNS runs, peak resident memory (GNU time), and lumar-cli's CPU and wall time as a
# share of the peer's on the same task (below 1: lumar-cli is faster). A cat row shows what
# only reading the input and writing as many bytes to a file costs, as a share of the peer.
#
# Usage: bench/compare_peers.sh [path/to/lumar-cli] [path/to/reference/lumar-cli]
# Environment: SIZE_MB (default 100), RUNS (default 3), SEARCH_RUNS (default 1),
#              SMALL_FILES (default 1000), CORE (the one core, default 0),
#              ROWS (which tasks: any of conversion detection small search; default all).
# Needs the Debian packages libc-bin (iconv), enca, uchardet and time.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-${LUMAR_CLI:-$here/../build/cli/lumar-cli}}
ref=${2:-${LUMAR_REFERENCE_CLI:-}}
size_mb=${SIZE_MB:-100}
runs=${RUNS:-3}
search_runs=${SEARCH_RUNS:-1}
small_files=${SMALL_FILES:-1000}
core=${CORE:-0}
rows_asked=" ${ROWS:-conversion detection small search} "
wants() { [[ $rows_asked == *" $1 "* ]]; }
corpus=$here/data/russian_prose.txt

for tool in iconv enca uchardet /usr/bin/time taskset python3; do
  command -v "$tool" >/dev/null || {
    echo "missing $tool (apt-get install enca uchardet time util-linux)" >&2
    exit 2
  }
done
[ -x "$cli" ] || { echo "no lumar-cli at $cli (pass its path)" >&2; exit 2; }
[ -z "$ref" ] || [ -x "$ref" ] || { echo "no reference lumar-cli at $ref" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- inputs ---------------------------------------------------------------------------------
# The corpus in KOI8-R, doubled until it is at least SIZE_MB, then cut to the size at a line
# end, so that every tool sees whole lines and the outputs can be compared byte for byte.
iconv -f UTF-8 -t KOI8-R "$corpus" >"$work/small.koi8"
cp "$work/small.koi8" "$work/grow"
target=$((size_mb * 1024 * 1024))
while [ "$(stat -c %s "$work/grow")" -lt "$target" ]; do
  cat "$work/grow" "$work/grow" >"$work/grow2"
  mv "$work/grow2" "$work/grow"
done
head -c "$target" "$work/grow" | sed '$d' >"$work/big.koi8"
rm "$work/grow"
iconv -f KOI8-R -t UTF-8 "$work/big.koi8" >"$work/big.utf8"
big_mb=$(($(stat -c %s "$work/big.koi8") / 1048576))
utf8_mb=$(($(stat -c %s "$work/big.utf8") / 1048576))

# Small files: pieces of the corpus of 2 to 6 KB, each in KOI8-R.
mkdir "$work/small"
corpus_lines=$(wc -l <"$work/small.koi8")
wants small || small_files=0
for i in $(seq "$small_files"); do
  start=$(((i * 7) % corpus_lines + 1))
  tail -n +"$start" "$work/small.koi8" | head -n $((20 + i % 40)) >"$work/small/$i.txt"
done

# The full search: 25 words of random high bytes (hardly a word is ever Russian, so nothing
# cuts the scoring short), and Russian prose in KOI8-R whose sample holds two words the
# validator turns down (so no chain reaches 100 % and every depth is searched).
LC_ALL=C awk 'BEGIN {srand(7); for (w = 0; w < 25; w++) {n = 3 + int(rand() * 6);
  for (i = 0; i < n; i++) printf "%c", 128 + int(rand() * 128); printf " "} print ""}' \
  >"$work/random.bin"
iconv -f UTF-8 -t KOI8-R >"$work/prose.koi8" <<'EOF'
Караван шёл через пустыню к далёкому оазису, и погонщики пели старую песню о доме.
Учёный привёл контрпример, но спорщики не слушали его и продолжали кричать о своём.
Вечером мы сидели у костра, смотрели на звёзды и говорили о будущем наших детей.
EOF

one_thread=()
if "$cli" --help 2>&1 | grep -q -- '--threads'; then one_thread=(--threads 1); fi

# --- measuring ------------------------------------------------------------------------------
# One run of a command, timed: its CPU time (user + system, from wait4, in microseconds,
# where GNU time gives hundredths of a second) and wall time, and its peak resident memory
# as GNU time reads it (a child of this Python would count Python's memory from before its
# exec; GNU time's own share of the CPU, a fraction of a millisecond, is in the figure for
# every tool alike). Writes "wall cpu peak_kb" to the file it is given.
cat >"$work/timed.py" <<'PY'
import os, sys, time
out, memory, command = sys.argv[1], sys.argv[2], sys.argv[3:]
start = time.monotonic()
pid = os.fork()
if pid == 0:
    try:
        os.execvp("/usr/bin/time", ["/usr/bin/time", "-f", "%M", "-o", memory] + command)
    finally:
        os._exit(127)
_, _, usage = os.wait4(pid, 0)
wall = time.monotonic() - start
with open(memory) as f:
    peak = f.read().split()[-1]  # a failing command's status line comes first
with open(out, "w") as f:
    f.write("%.4f %.4f %s\n" % (wall, usage.ru_utime + usage.ru_stime, peak))
PY

# measure TIMES OUT CMD...: the best wall time and the best CPU time of TIMES runs of CMD
# (each the least of its runs: on a loaded machine a run is only ever slowed down), its
# output to OUT, and the largest peak memory seen.
wall=0 cpu=0 rss_kb=0
measure() {
  local times=$1 out=$2
  shift 2
  local best_wall="" best_cpu="" peak=0
  for _ in $(seq "$times"); do
    python3 "$work/timed.py" "$work/time.txt" "$work/memory.txt" "$@" >"$out" \
      2>"$work/stderr.txt" || true
    read -r w c m <"$work/time.txt"
    if [ -z "$best_wall" ] || awk -v a="$w" -v b="$best_wall" 'BEGIN {exit !(a < b)}'; then
      best_wall=$w
    fi
    if [ -z "$best_cpu" ] || awk -v a="$c" -v b="$best_cpu" 'BEGIN {exit !(a < b)}'; then
      best_cpu=$c
    fi
    [ "$m" -gt "$peak" ] && peak=$m
  done
  wall=$best_wall cpu=$best_cpu rss_kb=$peak
}

# Both ways of running a task: all cores, then one core. Sets all_* and one_*.
measure_both() {
  local times=$1 out=$2
  shift 2
  measure "$times" "$out" "$@"
  all_wall=$wall all_cpu=$cpu all_rss=$rss_kb
  measure "$times" "$out" taskset -c "$core" "$@"
  one_wall=$wall one_cpu=$cpu one_rss=$rss_kb
}

rows=()
peer_all_cpu=1 peer_all_wall=1 peer_one_cpu=1 peer_one_wall=1
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }

# row TASK TOOL [peer]: a peer's row sets the figures the next lumar-cli rows are compared to.
row() {
  local task=$1 tool=$2 kind=${3:-lumar}
  local peak=$(((all_rss > one_rss ? all_rss : one_rss) / 1024))
  local r1="" r2="" r3="" r4=""
  if [ "$kind" = peer ]; then
    peer_all_cpu=$all_cpu peer_all_wall=$all_wall peer_one_cpu=$one_cpu peer_one_wall=$one_wall
  else
    r1=$(ratio "$all_cpu" "$peer_all_cpu") r2=$(ratio "$all_wall" "$peer_all_wall")
    r3=$(ratio "$one_cpu" "$peer_one_cpu") r4=$(ratio "$one_wall" "$peer_one_wall")
  fi
  rows+=("$(printf '%-30s %-24s %8s %8s %8s %8s %8s | %6s %6s %6s %6s' "$task" "$tool" \
    "$all_cpu" "$all_wall" "$one_cpu" "$one_wall" "$peak" "$r1" "$r2" "$r3" "$r4")")
}

prefix=()  # what runs lumar-cli: nothing, or the standard input redirection below
# lumar-cli runs with all cores; on one core it also gets --threads 1 when it has it.
lumar_both() {
  local times=$1 out=$2
  shift 2
  measure "$times" "$out" "${prefix[@]}" "$cli" "$@"
  all_wall=$wall all_cpu=$cpu all_rss=$rss_kb
  measure "$times" "$out" taskset -c "$core" "${prefix[@]}" "$cli" "${one_thread[@]}" "$@"
  one_wall=$wall one_cpu=$cpu one_rss=$rss_kb
}

# --- conversion with an explicit pair ------------------------------------------------------
if wants conversion; then
task="KOI8-R -> CP1251 ($big_mb MB)"
measure_both "$runs" "$work/iconv.out" iconv -f KOI8-R -t CP1251 "$work/big.koi8"
row "$task" "iconv" peer
lumar_both "$runs" "$work/lumar.out" --from koi8-r --to windows-1251 "$work/big.koi8"
cmp -s "$work/lumar.out" "$work/iconv.out" && same="same bytes" || same="DIFFERENT bytes"
row "$task" "lumar-cli ($same)"
# What reading the input and writing as many bytes costs any tool: the kernel's share.
measure_both "$runs" "$work/cat.out" cat "$work/big.koi8"
row "$task" "cat (reading and writing)"

task="KOI8-R -> UTF-8 ($big_mb MB)"
measure_both "$runs" "$work/iconv.out" iconv -f KOI8-R -t UTF-8 "$work/big.koi8"
row "$task" "iconv" peer
lumar_both "$runs" "$work/lumar.out" --from koi8-r --to utf-8 "$work/big.koi8"
cmp -s "$work/lumar.out" "$work/iconv.out" && same="same bytes" || same="DIFFERENT bytes"
row "$task" "lumar-cli ($same)"

task="stdin KOI8-R -> UTF-8"
# sh -c 'exec "$@" <"$0"' FILE CMD...: CMD reads FILE from its standard input.
from_stdin=(sh -c 'exec "$@" <"$0"' "$work/big.koi8")
measure_both "$runs" "$work/iconv.out" "${from_stdin[@]}" iconv -f KOI8-R -t UTF-8
row "$task" "iconv" peer
prefix=("${from_stdin[@]}")
lumar_both "$runs" "$work/lumar.out" --from koi8-r --to utf-8
prefix=()
cmp -s "$work/lumar.out" "$work/iconv.out" && same="same bytes" || same="DIFFERENT bytes"
row "$task" "lumar-cli ($same)"
rm -f "$work"/*.out
fi

# --- detection ------------------------------------------------------------------------------
if wants detection; then
task="auto-detected KOI8-R ($big_mb MB)"
# enca -x converts a named file in place; as a filter it reads standard input.
measure_both "$runs" /dev/null sh -c 'exec "$@" <"$0"' "$work/big.koi8" enca -L russian -x UTF-8
row "$task" "enca -x UTF-8 (converts)" peer
lumar_both "$runs" /dev/null "$work/big.koi8"
row "$task" "lumar-cli (converts)"
measure_both "$runs" /dev/null uchardet "$work/big.koi8"
row "$task" "uchardet (detects only)"

task="correct UTF-8 ($utf8_mb MB)"
# Both write a file, as on the conversion rows: writing is much of the work here.
measure_both "$runs" "$work/iconv.out" iconv -f UTF-8 -t UTF-8 "$work/big.utf8"
row "$task" "iconv UTF-8 -> UTF-8" peer
lumar_both "$runs" "$work/lumar.out" "$work/big.utf8"
cmp -s "$work/lumar.out" "$work/big.utf8" && same="same bytes" || same="DIFFERENT bytes"
row "$task" "lumar-cli ($same)"
measure_both "$runs" "$work/cat.out" cat "$work/big.utf8"
row "$task" "cat (reading and writing)"
rm -f "$work/lumar.out" "$work/iconv.out" "$work/cat.out"
measure_both "$runs" /dev/null enca -L russian "$work/big.utf8"
row "$task" "enca (detects only)"
measure_both "$runs" /dev/null uchardet "$work/big.utf8"
row "$task" "uchardet (detects only)"
fi

if wants small; then
task="$small_files small KOI8-R files"
files=("$work"/small/*.txt)
measure_both "$runs" /dev/null enca -L russian "${files[@]}"
row "$task" "enca (detects only)" peer
# Detection against detection: what a script asks before it calls iconv.
lumar_both "$runs" /dev/null --detect "${files[@]}"
row "$task" "lumar-cli --detect"
lumar_both "$runs" /dev/null "${files[@]}"
row "$task" "lumar-cli (converts)"
measure_both "$runs" /dev/null uchardet "${files[@]}"
row "$task" "uchardet (detects only)"
fi

# --- the full search ------------------------------------------------------------------------
if wants search; then
# The search's own best chain: --classic where the program has it (the default weighs the
# readings afterwards and reports the one it confirms, if any).
classic=()
if "$cli" --help 2>&1 | grep -q -- '--classic'; then classic=(--classic); fi
search_answer() {
  python3 -c 'import json, sys
report = json.loads(sys.stdin.readline())
print(report["percent"], "%", " / ".join(s + ">" + t for s, t in report["chain"]) or "none")' \
    <"$work/stderr.txt"
}
for input in random.bin prose.koi8; do
  task="full search, $input"
  if [ -n "$ref" ]; then
    measure_both "$search_runs" /dev/null "$ref" --limit 101 --report=json "$work/$input"
    ref_answer=$(search_answer)
    row "$task" "reference build" peer
  fi
  lumar_both "$search_runs" /dev/null "${classic[@]}" --limit 101 --report=json "$work/$input"
  answer=$(search_answer)
  row "$task" "lumar-cli"
  if [ -n "$ref" ]; then
    [ "$answer" = "$ref_answer" ] && same="the same best chain" || same="A DIFFERENT best chain"
    rows[-1]="${rows[-1]}  $same: $answer"
  else
    rows[-1]="${rows[-1]}  best: $answer"
  fi
done
fi

# --- the table ------------------------------------------------------------------------------
echo "lumar-cli: $cli"
[ -z "$ref" ] || echo "reference: $ref"
echo "$(nproc) cores; one core is taskset -c $core${one_thread:+ with --threads 1};" \
  "the least of $runs runs (search: $search_runs)"
printf '%-30s %-24s %8s %8s %8s %8s %8s | %6s %6s %6s %6s\n' "" "" "all cores" "" "one core" "" \
  "" "ratio" "to the" "peer" "above"
printf '%-30s %-24s %8s %8s %8s %8s %8s | %6s %6s %6s %6s\n' "task" "tool" "CPU s" "wall s" \
  "CPU s" "wall s" "peak MB" "CPU" "wall" "CPU 1" "wall 1"
printf '%s\n' "${rows[@]}"
