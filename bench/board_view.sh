#!/usr/bin/env bash
# The board view's benchmark on the ~100 MB design: what writing the page adds to a conversion,
# against what writing the GenCAD file takes, and how the page does in headless Chromium.
#
#   bash bench/board_view.sh [--runs N] [--size MB] [--seed S] [--reuse]
#
# 1. marvane_view_time: the model made once, then the GenCAD file and the page written in
#    turns, each timed alone (medians).
# 2. Whole conversions with and without --html, in turns (medians of wall time): what the page
#    adds, its board written beside the GenCAD writer.
# 3. bench/board_view.mjs: the page opened in headless Chromium (until its view is drawn), and
#    a net lit by a click in the nets list, the biggest net and others (see that script).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5
size=100
seed=1
reuse=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --reuse) reuse=1; shift ;;
    *) echo "usage: bash bench/board_view.sh [--runs N] [--size MB] [--seed S] [--reuse]" >&2
       exit 2 ;;
  esac
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bash scripts/deps.sh --browser
# shellcheck source=bench/measuring.sh
source bench/measuring.sh
cmake --build build-bench -j2 --target marvane_view_time >/dev/null
design=$(generated_design "$size" "$seed" "$reuse")
echo "board view benchmark: $design, $runs runs, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"

echo
echo "1. each written alone, the model made once:"
"$bin/bench/marvane_view_time" "$design" "$tmp" "$runs"

echo
echo "2. whole conversions, in turns:"
cat "$design" >/dev/null
plain=() viewed=()
for _ in $(seq "$runs"); do
  run_measured "$bin/marvane" -q "$design" "$tmp/plain.CAD"
  plain+=("$wall")
  run_measured "$bin/marvane" -q "$design" "$tmp/viewed.CAD" --html "$tmp/board.html"
  viewed+=("$wall")
done
a=$(printf '%s\n' "${plain[@]}" | median)
b=$(printf '%s\n' "${viewed[@]}" | median)
awk -v a="$a" -v b="$b" -v mb="$(file_size "$tmp/board.html")" 'BEGIN {
  printf "without --html %.3f s, with %.3f s: the page (%.1f MB) adds %.3f s\n", a, b, mb / 1e6, b - a
}'

echo
echo "3. the page in headless Chromium:"
node bench/board_view.mjs "$tmp/board.html" "$runs"
