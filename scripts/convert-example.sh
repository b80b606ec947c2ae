#!/usr/bin/env bash
# Builds the converter alone (not the tests or the benchmark) in build/ (or the folder given as
# $1) and converts the shipped example design to examples/demo_board.CAD.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
bash scripts/build.sh "$dir" --target marvane
"$dir/marvane" examples/demo_board.fpc
