#!/usr/bin/env bash
# The read-back's and the check's benchmark on the ~100 MB design. Each run takes, in turns: a
# conversion (which reads its file back and compares it with the design), a conversion with
# --no-verify, the copy floor of bench/run.sh (taken as it takes it), and `--check` of the
# GenCAD file written. It prints the medians and the targets: the conversion at least 250 MB/s
# of input and at most 2.5 times the floor, the check at least 400 MB/s of GenCAD, peak memory
# at most 3 times the input; it exits with status 1 when one is missed.
#
#   bash bench/check.sh [--runs N] [--size MB] [--seed S] [--reuse]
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
    *) echo "usage: bash bench/check.sh [--runs N] [--size MB] [--seed S] [--reuse]" >&2
       exit 2 ;;
  esac
done
tmp=$(mktemp -d)
# The outputs go where bench/run.sh writes them, its floor's file included.
cad=bench/out/check.CAD
floor_file=bench/out/floor.bin
trap 'rm -rf "$tmp" "$cad" "$floor_file"' EXIT
# shellcheck source=bench/measuring.sh
source bench/measuring.sh
design=$(generated_design "$size" "$seed" "$reuse")
echo "check benchmark: $design, $runs runs in turns, medians; timer: $timer; $(nproc) cores," \
  "load $(cut -d' ' -f1 /proc/loadavg)"
cat "$design" >/dev/null  # in the page cache before the first run

# Each run's figures, "wall cpu rss_kb" a line, one file per step.
for _ in $(seq "$runs"); do
  rm -f "$cad"
  run_measured "$bin/marvane" -q "$design" "$cad"
  echo "$wall $cpu $rss_kb" >>"$tmp/convert"
  if ! grep -q '^[$]ROUTES' "$cad"; then echo "no GenCAD file written" >&2; exit 1; fi
  rm -f "$cad"
  run_measured "$bin/marvane" -q --no-verify "$design" "$cad"
  echo "$wall $cpu $rss_kb" >>"$tmp/no_verify"
  out_bytes=$(file_size "$cad")
  t0=$(now)
  cat "$design" >/dev/null
  head -c "$out_bytes" /dev/zero >"$floor_file"
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f 0 0\n", b - a }' >>"$tmp/floor"
  # The floor's file goes to the disk before the next step, untimed: a conversion syncs its
  # output, and would otherwise wait for the floor's data on its way there too.
  sync
  # The check's exit status is 0, or 3 for the errors the design has of its own (parts without
  # a footprint); anything else fails the benchmark.
  accepted_status=3 run_measured "$bin/marvane" --check -q "$cad"
  echo "$wall $cpu $rss_kb" >>"$tmp/check"
done

column_median() { awk -v k="$2" '{ print $k }' "$1" | median; }
in_bytes=$(file_size "$design")
floor=$(column_median "$tmp/floor" 1)
printf '\n%-22s %9s %8s %8s %9s %8s %8s\n' step "input MB" "wall s" "cpu s" "MB/s" "peak MB" \
  "mem/in"
for step in convert no_verify check floor; do
  bytes=$in_bytes
  [ "$step" = check ] && bytes=$out_bytes
  awk -v step="$step" -v bytes="$bytes" -v wall="$(column_median "$tmp/$step" 1)" \
    -v cpu="$(column_median "$tmp/$step" 2)" -v rss="$(column_median "$tmp/$step" 3)" 'BEGIN {
    names["convert"] = "convert, read back"; names["no_verify"] = "convert, --no-verify"
    names["check"] = "--check of its output"; names["floor"] = "copy floor"
    mb = bytes / 1e6; peak = rss * 1024 / 1e6
    printf "%-22s %9.1f %8.3f %8.3f %9.1f %8.1f %8.2f\n", names[step], mb, wall, cpu, mb / wall,
      peak, peak / mb
  }'
done
convert=$(column_median "$tmp/convert" 1)
no_verify=$(column_median "$tmp/no_verify" 1)
check=$(column_median "$tmp/check" 1)
convert_rss=$(column_median "$tmp/convert" 3)
check_rss=$(column_median "$tmp/check" 3)
awk -v in_b="$in_bytes" -v out_b="$out_bytes" -v c="$convert" -v n="$no_verify" -v k="$check" \
  -v f="$floor" -v crss="$convert_rss" -v krss="$check_rss" 'BEGIN {
  printf "\nx floor: convert, read back %.2f; --no-verify %.2f. The read-back adds %.3f s.\n",
    c / f, n / f, c - n
  miss = 0
  t[1] = sprintf("conversion %.1f MB/s (at least 250)", in_b / 1e6 / c); ok[1] = in_b / 1e6 / c >= 250
  t[2] = sprintf("conversion %.2f x floor (at most 2.5)", c / f); ok[2] = c / f <= 2.5
  t[3] = sprintf("check %.1f MB/s (at least 400)", out_b / 1e6 / k); ok[3] = out_b / 1e6 / k >= 400
  t[4] = sprintf("conversion peak %.2f x input (at most 3)", crss * 1024 / in_b)
  ok[4] = crss * 1024 / in_b <= 3
  t[5] = sprintf("check peak %.2f x its input (at most 3)", krss * 1024 / out_b)
  ok[5] = krss * 1024 / out_b <= 3
  for (i = 1; i <= 5; ++i) {
    printf "%s: %s\n", t[i], ok[i] ? "met" : "missed"
    if (!ok[i]) miss = 1
  }
  exit miss
}'
