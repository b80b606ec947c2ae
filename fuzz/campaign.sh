#!/usr/bin/env bash
# A fuzzing campaign: each target for the given number of seconds (default 60), starting from
# the committed seed corpus and regressions, with the keyword dictionary of its format. New
# inputs go to a scratch corpus outside git; crashes land in fuzz/findings/.
#   bash fuzz/campaign.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
command -v clang++ >/dev/null || { apt-get update -qq && apt-get install -y -qq clang >/dev/null; }
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz
mkdir -p fuzz/corpus-work fuzz/findings
for target in text_helpers whole_path gencad_check; do
  mkdir -p "fuzz/corpus-work/$target"
  echo "== $target for ${seconds}s"
  inputs=("fuzz/corpus-work/$target")
  for dir in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
    [ -d "$dir" ] && inputs+=("$dir")
  done
  log="fuzz/findings/$target.log"
  status=0
  dict=fuzz/fpc.dict
  [ "$target" = gencad_check ] && dict=fuzz/gencad.dict
  ./build-fuzz/${target}_fuzzer -max_total_time="$seconds" -dict="$dict" -max_len=65536 \
    -rss_limit_mb=4096 -timeout=30 -print_final_stats=1 -artifact_prefix=fuzz/findings/ \
    "${inputs[@]}" >"$log" 2>&1 ||
    status=$?
  grep -E '^(#[0-9]+.*DONE|Done|stat::|==[0-9]+==|SUMMARY|artifact|invariant)' "$log" || true
  if [ "$status" -ne 0 ]; then
    echo "$target: the fuzzer found a fault (exit $status); the input is in fuzz/findings/"
    failed=1
  fi
done
exit "${failed:-0}"
