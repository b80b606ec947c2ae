#!/usr/bin/env bash
# The batch benchmark: N small generated designs converted by N single runs one after the other,
# and by one batch run with -j J, in turns, R times each; prints the wall and CPU times of both,
# each run's own and their medians, and the batch's share of the single runs' wall time against
# the target of at most 0.6. Checks that both wrote the same GenCAD files.
#
#   bash bench/batch.sh [--designs N] [--size-mb S] [--jobs J] [--runs R]
#
# Defaults: 200 designs of about 0.1 MB (the generator's smallest, some 350 KB each: 45
# footprints, 40 parts, 90 nets), -j 2, 3 runs. The designs are generated once per size into
# bench/out/batch/ and kept there.
set -euo pipefail
cd "$(dirname "$0")/.."

designs=200
size=0.1
jobs=2
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --designs) designs=$2; shift 2 ;;
    --size-mb) size=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "usage: bash bench/batch.sh [--designs N] [--size-mb S] [--jobs J] [--runs R]" >&2; exit 2 ;;
  esac
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck source=bench/measuring.sh
source bench/measuring.sh

out=bench/out/batch
in="$out/in-${size}mb"
mkdir -p "$in"
for ((i = 1; i <= designs; i++)); do
  design="$in/d$i.fpc"
  [ -s "$design" ] || "$bin/bench/marvane_gen" --size-mb "$size" --seed "$i" --name "d$i" \
    -o "$design" 2>/dev/null
done
list=()
for ((i = 1; i <= designs; i++)); do list+=("$in/d$i.fpc"); done
printf '%s\n' "${list[@]}" >"$tmp/list"

cores=$(nproc)
load=$(cut -d' ' -f1 /proc/loadavg)
echo "marvane batch benchmark: $designs designs of about $size MB (in total" \
  "$(du -sh "$in" | cut -f1)), -j $jobs, $runs runs; $cores processors, load $load; timer: $timer"
awk -v l="$load" -v c="$cores" 'BEGIN { if (l > c / 2) print "note: the machine is busy; times are not comparable" }'

singles=()
batches=()
printf '\n%4s %12s %10s %12s %10s %8s\n' run "singles s" "cpu s" "batch s" "cpu s" share
for ((r = 1; r <= runs; r++)); do
  rm -rf "$out/single" "$out/batch"
  mkdir -p "$out/single"
  # Each design as a user converts it alone: the program started once for each.
  run_measured bash -c 'while IFS= read -r d; do "$1" "$d" "$2" || exit 1; done <"$3"' _ \
    "$bin/marvane" "$out/single" "$tmp/list"
  single_wall=$wall single_cpu=$cpu
  run_measured "$bin/marvane" -j "$jobs" -o "$out/batch" "$in"
  batch_wall=$wall batch_cpu=$cpu
  singles+=("$single_wall")
  batches+=("$batch_wall")
  awk -v r="$r" -v sw="$single_wall" -v sc="$single_cpu" -v bw="$batch_wall" -v bc="$batch_cpu" \
    'BEGIN { printf "%4d %12.3f %10.3f %12.3f %10.3f %8.2f\n", r, sw, sc, bw, bc, bw / sw }'
done
for ((i = 1; i <= designs; i++)); do
  cmp -s "$out/single/d$i.CAD" "$out/batch/d$i.CAD" || { echo "d$i.CAD differs" >&2; exit 1; }
done

single_median=$(echo "${singles[*]}" | median)
batch_median=$(echo "${batches[*]}" | median)
awk -v s="$single_median" -v b="$batch_median" -v n="$designs" 'BEGIN {
  share = b / s
  printf "\nmedian: %d single runs %.3f s (%.1f ms a design), the batch %.3f s (%.1f ms a design)\n",
    n, s, 1000 * s / n, b, 1000 * b / n
  printf "batch / singles: %.2f (target: at most 0.60): %s\n", share, share <= 0.6 ? "met" : "NOT MET"
  exit share <= 0.6 ? 0 : 1 }'
