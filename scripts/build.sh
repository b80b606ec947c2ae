#!/usr/bin/env bash
# Builds the program and its tests in build/ (or the folder given as $1). Further arguments go
# to CMake's configuration, except that "--target NAME" builds that target alone. Warnings stay
# warnings unless -DMARVANE_WERROR=ON is given (scripts/test.sh gives it, for CI): a newer or
# older compiler than ours must not stop a user's build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=${1:-build}
shift || true
configure=()
build=()
while [ "$#" -gt 0 ]; do
  if [ "$1" = --target ]; then
    build+=(--target "$2")
    shift 2
  else
    configure+=("$1")
    shift
  fi
done
cmake -S . -B "$dir" -G Ninja "${configure[@]}" >/dev/null
cmake --build "$dir" "${build[@]}"
