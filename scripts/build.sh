#!/usr/bin/env bash
# Builds the program and its tests in build/ (or the folder given as $1, with extra CMake
# options after it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja -DMARVANE_WERROR=ON "$@" >/dev/null
cmake --build "$dir"
