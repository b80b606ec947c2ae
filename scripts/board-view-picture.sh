#!/usr/bin/env bash
# Makes docs/board-view.png, the README's picture of the board view: builds the converter in
# build/ (or the folder given as $1), converts the shipped example design with --html and saves
# the page as headless Chromium shows it, part U1 selected (scripts/deps.sh --browser installs
# the browser and puppeteer-core).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
bash scripts/deps.sh --browser
bash scripts/build.sh "$dir" --target marvane >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Named from here, as the README's quick start names it: the page's title is the design's path.
"$dir/marvane" -q examples/demo_board.fpc "$tmp/demo_board.CAD" --html "$tmp/demo_board.html" \
  >/dev/null
node tests/browser/screenshot.mjs "$tmp/demo_board.html" docs/board-view.png part:U1
echo "Written: docs/board-view.png"
