#!/usr/bin/env bash
# The Debian package that `cpack -G DEB` makes in the build folder given as $1: the program,
# stripped, in /usr/bin, and its man page.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log") || {
  cat "$out/cpack.log" >&2
  exit 1
}
deb=$(ls "$out"/marvane_*.deb)
dpkg-deb -c "$deb" >"$out/contents"
grep -q ' \./usr/bin/marvane$' "$out/contents"
grep -q ' \./usr/share/man/man1/marvane\.1' "$out/contents"
[ "$(dpkg-deb -f "$deb" Package)" = marvane ]
dpkg-deb -x "$deb" "$out/root"
if readelf -S "$out/root/usr/bin/marvane" | grep -q '\.symtab'; then
  echo "usr/bin/marvane is not stripped" >&2
  exit 1
fi
"$out/root/usr/bin/marvane" --version | grep -q '^marvane '
