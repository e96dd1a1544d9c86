#!/usr/bin/env bash
# lumar-cli side by side with its peers on the same files, in one run:
#   conversion KOI8-R -> CP1251 and KOI8-R -> UTF-8 against iconv,
#   detection against enca -L russian and uchardet,
# with wall time (best of RUNS) and peak memory (/usr/bin/time -v's maximum resident size).
#
# Usage: bench/compare_peers.sh [path/to/lumar-cli]
# Environment: SIZE_MB (default 100), RUNS (default 3), SMALL_RUNS (default 50).
# Needs the Debian packages libc-bin (iconv), enca, uchardet and time.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-${LUMAR_CLI:-$here/../build-cli/cli/lumar-cli}}
size_mb=${SIZE_MB:-100}
runs=${RUNS:-3}
small_runs=${SMALL_RUNS:-50}
corpus=$here/data/russian_prose.txt

for tool in iconv enca uchardet /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install enca uchardet time)" >&2; exit 2; }
done
[ -x "$cli" ] || { echo "no lumar-cli at $cli (pass its path)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
big_bytes=$(stat -c %s "$work/big.koi8")
small_bytes=$(stat -c %s "$work/small.koi8")

rows=()
best_seconds=0
best_rss_kb=0

# measure LABEL TOOL REPEAT OUT CMD...: best wall time of RUNS runs (each running CMD REPEAT
# times) and the largest peak memory seen.
measure() {
  local repeat=$1 out=$2
  shift 2
  local best="" rss=0
  for _ in $(seq "$runs"); do
    local start end t
    start=$(date +%s%N)
    for _ in $(seq "$repeat"); do
      /usr/bin/time -v -o "$work/time.txt" "$@" >"$out" 2>"$work/stderr.txt" || true
    done
    end=$(date +%s%N)
    t=$(((end - start) / repeat))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    local r
    r=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/time.txt")
    if [ "$r" -gt "$rss" ]; then rss=$r; fi
  done
  best_seconds=$(awk -v ns="$best" 'BEGIN {printf "%.4f", ns / 1e9}')
  best_rss_kb=$rss
}

# row TASK TOOL BYTES ANSWER
row() {
  local mbs
  mbs=$(awk -v b="$3" -v s="$best_seconds" 'BEGIN {if (s > 0) printf "%.0f", b / 1048576 / s; else print "-"}')
  rows+=("$(printf '%-26s %-22s %9s %8s %9s  %s' "$1" "$2" "$best_seconds" "$mbs" \
    "$((best_rss_kb / 1024))" "$4")")
}

lumar_answer() {
  sed -n 's/.*"chain":\(\[[^]]*\]*\]\).*/\1/p' "$work/stderr.txt" | head -1
}

# Conversion with an explicit pair.
measure 1 "$work/lumar.cp1251" "$cli" --from koi8 --to windows "$work/big.koi8"
lumar_win=$best_seconds; row "KOI8-R -> CP1251" "lumar-cli" "$big_bytes" ""
measure 1 "$work/iconv.cp1251" iconv -f KOI8-R -t CP1251 "$work/big.koi8"
iconv_win=$best_seconds; row "KOI8-R -> CP1251" "iconv" "$big_bytes" ""
cmp -s "$work/lumar.cp1251" "$work/iconv.cp1251" && same_win=same || same_win=DIFFERENT

measure 1 "$work/lumar.utf8" "$cli" --from koi8 --to utf-8 "$work/big.koi8"
lumar_utf=$best_seconds; row "KOI8-R -> UTF-8" "lumar-cli" "$big_bytes" ""
measure 1 "$work/iconv.utf8" iconv -f KOI8-R -t UTF-8 "$work/big.koi8"
iconv_utf=$best_seconds; row "KOI8-R -> UTF-8" "iconv" "$big_bytes" ""
cmp -s "$work/lumar.utf8" "$work/iconv.utf8" && same_utf=same || same_utf=DIFFERENT
rm -f "$work"/*.cp1251 "$work"/*.utf8

# Detection on the same large file, then on a small one (a few kilobytes, many runs).
for file in big small; do
  bytes=$([ $file = big ] && echo "$big_bytes" || echo "$small_bytes")
  repeat=$([ $file = big ] && echo 1 || echo "$small_runs")
  label="detect ${file} ($((bytes / 1024)) KB)"
  measure "$repeat" /dev/null "$cli" --report=json "$work/$file.koi8"
  row "$label" "lumar-cli (+ convert)" "$bytes" "$(lumar_answer)"
  measure "$repeat" "$work/answer.txt" enca -L russian "$work/$file.koi8"
  row "$label" "enca -L russian" "$bytes" "$(head -1 "$work/answer.txt")"
  measure "$repeat" "$work/answer.txt" uchardet "$work/$file.koi8"
  row "$label" "uchardet" "$bytes" "$(head -1 "$work/answer.txt")"
done

printf '%-26s %-22s %9s %8s %9s  %s\n' "task" "tool" "seconds" "MB/s" "peak MB" "answer"
printf '%s\n' "${rows[@]}"
echo
echo "input: $((big_bytes / 1048576)) MB of KOI8-R prose; best of $runs runs; small file x $small_runs"
awk -v l="$lumar_win" -v i="$iconv_win" -v s="$same_win" \
  'BEGIN {printf "KOI8-R -> CP1251: lumar-cli %.1fx the speed of iconv, output %s\n", i / l, s}'
awk -v l="$lumar_utf" -v i="$iconv_utf" -v s="$same_utf" \
  'BEGIN {printf "KOI8-R -> UTF-8:  lumar-cli %.1fx the speed of iconv, output %s\n", i / l, s}'
