#!/usr/bin/env bash
# Builds everything, warnings as errors (CI runs this), and runs the whole test suite, the
# browser tests included where their browser could be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --browser
bash scripts/build.sh build -DMARVANE_WERROR=ON
ctest --test-dir build --output-on-failure -j2
