#!/usr/bin/env bash
# Builds the converter and converts the shipped example design to examples/demo_board.CAD.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build
./build/marvane examples/demo_board.fpc
