#!/usr/bin/env bash
# The conversion benchmark. Builds a Release build in build-bench/, generates FreePCB designs of
# about 25, 100 and 400 MB in bench/out/, converts each several times and prints the medians:
# input MB/s, wall and CPU time, peak memory, the copy floor measured in the same run and the
# ratios to it, and how the time grows from one size to the next.
#
#   bash bench/run.sh [--runs N] [--sizes "25 100 400"] [--seed S] [--reuse] [--compare BINARY]
#
# --reuse keeps designs already generated in bench/out/ with the same size and seed.
# --compare BINARY converts each design with BINARY too, in turns with the build's binary, and
# prints a table for each: on a shared machine only runs taken in turns compare.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3
sizes="25 100 400"
seed=1
reuse=0
other=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --reuse) reuse=1; shift ;;
    --compare) other=$(realpath "$2"); shift 2 ;;
    *) echo "usage: bash bench/run.sh [--runs N] [--sizes \"25 100 400\"] [--seed S] [--reuse]" \
         "[--compare BINARY]" >&2
       exit 2 ;;
  esac
done

out=bench/out
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp" "$out/floor.bin"' EXIT

# shellcheck source=bench/measuring.sh
source bench/measuring.sh

echo "marvane conversion benchmark: $runs runs per size, medians; timer: $timer; $(nproc) cores"
load=$(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo 0)
if awk -v l="$load" -v n="$(nproc)" 'BEGIN { exit !(l > n / 2) }'; then
  echo "note: load average $load on $(nproc) cores: other work disturbs the wall times"
fi
binaries=("$bin/marvane")
[ -n "$other" ] && binaries+=("$other")
rows=()
for size in $sizes; do
  design="$out/bench_${size}mb_s${seed}.fpc"
  if [ "$reuse" -eq 0 ] || [ ! -f "$design" ]; then
    "$bin/bench/marvane_gen" --size-mb "$size" --seed "$seed" --name "bench_${size}mb" \
      -o "$design" 2>"$tmp/gen"
    echo "generated $design: $(cat "$tmp/gen")"
  fi
  cad="$out/bench_${size}mb_s${seed}.CAD"
  cat "$design" >/dev/null  # in the page cache before the first run
  walls=() cpus=() rsss=() floors=() outs=()
  for _ in $(seq "$runs"); do
    for b in "${!binaries[@]}"; do
      rm -f "$cad"
      run_measured "${binaries[$b]}" "$design" "$cad"
      walls[$b]+=" $wall" cpus[$b]+=" $cpu" rsss[$b]+=" $rss_kb"
      # The floor: read the input once and write as many bytes as the conversion wrote.
      out_bytes=$(file_size "$cad")
      outs[$b]=$out_bytes
      t0=$(now)
      cat "$design" >/dev/null
      head -c "$out_bytes" /dev/zero >"$out/floor.bin"
      t1=$(now)
      floors[$b]+=" $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')"
      # The floor's file goes to the disk before the next step, untimed: a conversion syncs its
      # output, and would otherwise wait for the floor's data on its way there too.
      sync
    done
  done
  for b in "${!binaries[@]}"; do
    rows[$b]+="$size $(file_size "$design") ${outs[$b]} $(echo "${walls[$b]}" | median) \
$(echo "${cpus[$b]}" | median) $(echo "${rsss[$b]}" | median) $(echo "${floors[$b]}" | median)
"
  done
done

table() {
  awk '
    BEGIN {
      printf "\n%-7s %9s %8s %8s %8s %8s %8s %7s %8s %8s %7s %8s %8s\n", "design", "input MB",
        "out MB", "wall s", "cpu s", "MB/s", "peak MB", "mem/in", "floor s", "x floor", "x prev",
        "scaling", "cpu scal"
    }
    {
      in_mb = $2 / 1e6; out_mb = $3 / 1e6; wall = $4; cpu = $5; peak = $6 * 1024 / 1e6
      floor = $7
      rate = wall > 0 ? in_mb / wall : 0
      ratio = floor > 0 ? wall / floor : 0
      prev = "-"; scal = "-"; cscal = "-"
      if (NR > 1 && prev_wall > 0) {
        prev = sprintf("%.2f", wall / prev_wall)
        scal = sprintf("%.2f", (wall / prev_wall) / ($2 / prev_in))
        if (prev_cpu > 0) cscal = sprintf("%.2f", (cpu / prev_cpu) / ($2 / prev_in))
      }
      printf "%-7s %9.1f %8.1f %8.3f %8.3f %8.1f %8.1f %7.2f %8.3f %8.2f %7s %8s %8s\n", $1 "MB",
        in_mb, out_mb, wall, cpu, rate, peak, peak / in_mb, floor, ratio, prev, scal, cscal
      prev_wall = wall; prev_cpu = cpu; prev_in = $2
    }
    END {
      print "\nx prev: wall time over that of the size before; scaling: the same divided by the ratio"
      print "of input sizes (1.00 is linear; the target is at most 1.10, 4.4 times for 4 times);"
      print "cpu scal: the same for CPU time, which other work on the machine disturbs less."
      print "Targets on the ~100 MB design: at least 200 MB/s, at most 4 x floor, mem/in at most 3."
    }'
}
for b in "${!binaries[@]}"; do
  [ -n "$other" ] && echo && echo "${binaries[$b]}:"
  printf '%s' "${rows[$b]}" | table
done
