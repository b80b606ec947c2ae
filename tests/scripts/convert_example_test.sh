#!/usr/bin/env bash
# The README's first command: scripts/convert-example.sh builds the program alone, never the
# tests or the benchmark, and converts the example. Run on the build folder given as $1.
set -euo pipefail
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/../.."
# Every command that building the program takes from nothing: none compiles a test, the
# benchmark or a fuzz target.
commands=$(cmake --build "$build" --target marvane -- -t commands marvane)
grep -q 'app/main.cpp' <<<"$commands"
if grep -E '/(tests|bench|fuzz)/' <<<"$commands"; then
  echo "building the program also builds the lines above" >&2
  exit 1
fi
out=$(bash scripts/convert-example.sh "$build")
grep -q '^>Written: examples/demo_board.CAD$' <<<"$out"
grep -q '^\$ENDMECH' examples/demo_board.CAD
