#!/usr/bin/env bash
# The hostile-input benchmark: each hostile shape (bench/hostile_shapes.hpp) generated at about N
# and 2N MB, converted with the measuring of bench/run.sh, and a table of peak memory against
# the bound of 20 times the input plus 64 MB, and of how time grows from N to 2N. The shapes made
# for the findings also write the JSON report (--report), marked "+report" in the table; the
# shapes made for the picture are converted with --svg too, those made for the board view with
# --html; with --svg or --html, every shape is.
#
#   bash bench/hostile.sh [--size-mb N] [--shapes "name name ..."] [--svg] [--html]
set -euo pipefail
cd "$(dirname "$0")/.."

size=8
shapes=""
drawn=" layered_pins "
viewed=" many_pinned_parts "
while [ $# -gt 0 ]; do
  case "$1" in
    --size-mb) size=$2; shift 2 ;;
    --shapes) shapes=$2; shift 2 ;;
    --svg) drawn=all; shift ;;
    --html) viewed=all; shift ;;
    *) echo "usage: bash bench/hostile.sh [--size-mb N] [--shapes \"name ...\"] [--svg] [--html]" >&2; exit 2 ;;
  esac
done

out=bench/out/hostile
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# shellcheck source=bench/measuring.sh
source bench/measuring.sh

[ -n "$shapes" ] || shapes=$("$bin/bench/marvane_gen" --hostile list | tr '\n' ' ')
double=$(awk -v s="$size" 'BEGIN { print 2 * s }')
echo "marvane hostile-input benchmark: ${size} and ${double} MB per shape; timer: $timer"
printf '\n%-34s %8s %8s %8s %8s %8s %8s %7s %7s  %s\n' shape "in MB" "peak MB" "wall s" \
  "in MB" "peak MB" "wall s" "mem/in" "t scal" "bound"
declare -A options=([findings_on_long_net_name]="--report $out/report.json")
failed=0
for shape in $shapes; do
  row=()
  picture=()
  if [ "$drawn" = all ] || [[ "$drawn" == *" $shape "* ]]; then picture=(--svg "$out/out.svg"); fi
  if [ "$viewed" = all ] || [[ "$viewed" == *" $shape "* ]]; then picture+=(--html "$out/out.html"); fi
  for mb in "$size" "$double"; do
    design="$out/${shape}_${mb}mb.fpc"
    "$bin/bench/marvane_gen" --hostile "$shape" --size-mb "$mb" -o "$design" 2>/dev/null
    rm -f "$out/out.CAD" "$out/out.svg" "$out/out.html" "$out/report.json"
    # shellcheck disable=SC2086 # the options are words
    run_measured "$bin/marvane" --quiet "${picture[@]}" ${options[$shape]:-} "$design" "$out/out.CAD"
    row+=("$(file_size "$design") $rss_kb $wall")
    rm -f "$design" "$out/report.json"
  done
  [ -z "${options[$shape]:-}" ] || shape="$shape+report"
  read -r in1 kb1 wall1 <<<"${row[0]}"
  read -r in2 kb2 wall2 <<<"${row[1]}"
  verdict=$(awk -v i1="$in1" -v k1="$kb1" -v i2="$in2" -v k2="$kb2" 'BEGIN {
    ok = k1 * 1024 <= 20 * i1 + 64 * 1048576 && k2 * 1024 <= 20 * i2 + 64 * 1048576
    print ok ? "ok" : "OVER" }')
  [ "$verdict" = ok ] || failed=1
  [[ " ${picture[*]} " != *" --svg "* ]] || shape="$shape --svg"
  [[ " ${picture[*]} " != *" --html "* ]] || shape="$shape --html"
  awk -v s="$shape" -v i1="$in1" -v k1="$kb1" -v w1="$wall1" -v i2="$in2" -v k2="$kb2" \
    -v w2="$wall2" -v v="$verdict" 'BEGIN {
    scal = (w1 > 0 && i2 > 0) ? (w2 / w1) / (i2 / i1) : 0
    printf "%-34s %8.1f %8.1f %8.3f %8.1f %8.1f %8.3f %7.2f %7.2f  %s\n", s, i1 / 1e6,
      k1 * 1024 / 1e6, w1, i2 / 1e6, k2 * 1024 / 1e6, w2, k2 * 1024 / i2, scal, v }'
done
rm -f "$out/out.CAD" "$out/out.svg" "$out/out.html"
cat <<'NOTE'

+report: run with --report, the JSON report written too. mem/in: peak memory over input size at
2N. t scal: wall time at 2N over that at N, divided by the ratio of the input sizes (1.00 is
linear; small files are dominated by start-up). bound: peak memory at most 20 times the input
plus 64 MB at both sizes.
NOTE
exit "$failed"
