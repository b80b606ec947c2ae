# The build and the measuring that bench/run.sh and bench/hostile.sh share; sourced, after `tmp`
# (a scratch folder) is set. Builds the program, the design generator and the wrapper in a
# Release build of their own, `bin`.
bash scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARVANE_TESTS=OFF \
  -DMARVANE_BENCH=ON >/dev/null
cmake --build build-bench -j2 --target marvane marvane_gen marvane_measure >/dev/null
bin=build-bench

# GNU time gives CPU time and peak memory; without it (or with MARVANE_BENCH_TIMER=rusage) the
# small wrapper reads them from getrusage. Wall time is taken here, to the microsecond, in both.
if [ "${MARVANE_BENCH_TIMER:-}" != rusage ] && [ -x /usr/bin/time ] &&
  /usr/bin/time -v -o "$tmp/probe" true 2>/dev/null; then
  timer="GNU time"
else
  timer="getrusage wrapper"
fi

now() {
  if [ -n "${EPOCHREALTIME:-}" ]; then echo "${EPOCHREALTIME/,/.}"; else date +%s.%N; fi
}

# run_measured CMD...: runs CMD with its standard output discarded and sets `wall`, `cpu`
# (user + system seconds) and `rss_kb`. Fails when CMD fails: when it exits with a status other
# than 0 and `accepted_status` (unset: 0).
run_measured() {
  local t0 t1 status=0
  t0=$(now)
  if [ "$timer" = "GNU time" ]; then
    /usr/bin/time -v -o "$tmp/usage" "$@" >/dev/null || status=$?
  else
    "$bin/bench/marvane_measure" "$tmp/usage" "$@" >/dev/null || status=$?
  fi
  t1=$(now)
  if [ "$status" -ne 0 ] && [ "$status" -ne "${accepted_status:-0}" ]; then
    echo "command failed ($status): $*" >&2
    return 1
  fi
  wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
  if [ "$timer" = "GNU time" ]; then
    cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { printf "%.6f", s }' "$tmp/usage")
    rss_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$tmp/usage")
  else
    read -r _ user sys rss_kb _ <"$tmp/usage"
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.6f", u + s }')
  fi
}

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

file_size() { if [ -f "$1" ]; then stat -L -c %s "$1"; else echo 0; fi; }

# generated_design SIZE SEED REUSE: the path of the benchmark design of about SIZE MB made with
# SEED in bench/out/, generated unless REUSE is 1 and it is there.
generated_design() {
  local design="bench/out/bench_${1}mb_s${2}.fpc"
  mkdir -p bench/out
  if [ "$3" -ne 1 ] || [ ! -f "$design" ]; then
    "$bin/bench/marvane_gen" --size-mb "$1" --seed "$2" --name "bench_${1}mb" -o "$design" >&2
  fi
  echo "$design"
}
