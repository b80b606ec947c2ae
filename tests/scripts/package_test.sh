#!/usr/bin/env bash
# The Debian package that `cpack -G DEB` makes in the build folder given as $1: the program,
# stripped, in /usr/bin, its man page gzip-compressed, and its terms in the copyright file: the
# disclaimer the program prints. Where lintian is installed, it finds no error in the package.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log") || {
  cat "$out/cpack.log" >&2
  exit 1
}
deb=$(ls "$out"/marvane_*.deb)
dpkg-deb -c "$deb" >"$out/contents"
grep -q ' \./usr/bin/marvane$' "$out/contents"
grep -q ' \./usr/share/doc/marvane/copyright$' "$out/contents"
[ "$(dpkg-deb -f "$deb" Package)" = marvane ]
dpkg-deb -x "$deb" "$out/root"
if readelf -S "$out/root/usr/bin/marvane" | grep -q '\.symtab'; then
  echo "usr/bin/marvane is not stripped" >&2
  exit 1
fi
"$out/root/usr/bin/marvane" --version | grep -q '^marvane '
# The man page only compressed, and as written.
if [ -e "$out/root/usr/share/man/man1/marvane.1" ]; then
  echo "usr/share/man/man1/marvane.1 is not compressed" >&2
  exit 1
fi
gzip -dc "$out/root/usr/share/man/man1/marvane.1.gz" | cmp - "$source_dir/man/marvane.1"
# The disclaimer as the program prints it (on starting without a design), line for line in the
# copyright file, indentation aside.
disclaimer() { sed -n '/(Freeware disclaimer:/,/risks of doing so\.)/p' | sed 's/^ *//'; }
(cd "$out" && NO_COLOR=1 "$out/root/usr/bin/marvane" </dev/null 2>/dev/null || true) |
  disclaimer >"$out/printed"
disclaimer <"$out/root/usr/share/doc/marvane/copyright" >"$out/copyright"
[ "$(wc -l <"$out/printed")" -gt 3 ]
diff "$out/printed" "$out/copyright"
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || {
    echo "lintian finds errors in the package" >&2
    exit 1
  }
fi
