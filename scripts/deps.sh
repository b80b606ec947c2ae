#!/usr/bin/env bash
# Installs what building and testing need, where it is missing (Debian, as root).
#   bash scripts/deps.sh            what the build needs
#   bash scripts/deps.sh --browser  also what the browser and picture tests need: Debian's
#                                   chromium, librsvg and libpng, Node.js and npm, and
#                                   puppeteer-core (npm) in tests/browser; where that fails,
#                                   those tests are skipped, which is said
set -euo pipefail
cd "$(dirname "$0")/.."
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v ninja >/dev/null || need+=(ninja-build)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/readline/readline.h ] || need+=(libreadline-dev)
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)  # for the Debian package
command -v strace >/dev/null || need+=(strace)  # for the test of how outputs reach the disk
if [ "${#need[@]}" -gt 0 ]; then
  echo "Installing: ${need[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi
[ "${1:-}" = --browser ] || exit 0

browser=()
command -v chromium >/dev/null || browser+=(chromium)
command -v rsvg-convert >/dev/null || browser+=(librsvg2-bin)
[ -f /usr/include/png.h ] || browser+=(libpng-dev)
command -v node >/dev/null || browser+=(nodejs)
command -v npm >/dev/null || browser+=(npm)
if [ "${#browser[@]}" -gt 0 ]; then
  echo "Installing for the browser and picture tests: ${browser[*]}"
  (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${browser[@]}" \
    >/dev/null) || echo "could not install ${browser[*]}: the tests that need them are skipped"
fi
# puppeteer-core drives the browser; the lock file pins it and what it uses.
if [ ! -f tests/browser/node_modules/puppeteer-core/package.json ]; then
  if command -v npm >/dev/null; then
    (cd tests/browser && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
      echo "could not install puppeteer-core: the board view's browser tests are skipped"
  else
    echo "no npm: the board view's browser tests are skipped"
  fi
fi
