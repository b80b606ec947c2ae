#!/usr/bin/env bash
# Builds the program for release in build-deb/ (or the folder given as $1) and makes its Debian
# package there: marvane_VERSION_ARCH.deb, holding /usr/bin/marvane (stripped), its man page
# (compressed) and its terms (/usr/share/doc/marvane/copyright).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-deb}
# Warnings as errors are turned off even where an earlier build left them on in $dir.
bash scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Release -DMARVANE_TESTS=OFF -DMARVANE_BENCH=OFF \
  -DMARVANE_WERROR=OFF
(cd "$dir" && cpack -G DEB)
