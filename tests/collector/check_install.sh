#!/usr/bin/env bash
# A staged install carries the collector, its manual page (which renders without warnings) and
# the service and timer examples, and the installed program runs. Its Debian package has checks
# of its own, with the game's.
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

collector=$(find "$root" -type f -name zambrola-collector -perm -u+x | head -n 1)
[ -n "$collector" ] || fail "no zambrola-collector installed"
status=0
"$collector" >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "the installed collector did not answer its usage (status $status)"
page=$root/share/man/man1/zambrola-collector.1.gz
[ -f "$page" ] || fail "no manual page"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual page: $warnings"
for unit in zambrola-collector.service zambrola-collector.timer zambrola-collector-backup.service \
    zambrola-collector-backup.timer; do
    [ -f "$root/share/doc/zambrola-collector/examples/$unit" ] || fail "no example $unit"
done
# The replay page's files, which `ranking --html` copies beside the pages, when built with it.
if grep -q '^ZAMBROLA_WEB_REPLAY:BOOL=ON$' "$build/CMakeCache.txt"; then
    for asset in zambrola-replay.js replay.js players.js balls-10.png balls-50@2x.png; do
        [ -s "$root/share/zambrola-collector/web/$asset" ] || fail "no replay page file $asset"
    done
fi
echo "collector installed"
