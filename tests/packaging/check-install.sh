#!/usr/bin/env bash
# Stages an install into a scratch DESTDIR and validates what a desktop would read from it. $2 is
# the address the build was given for the screenshot, empty when none.
set -euo pipefail
build=$1 screenshot_url=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr
app=pl.zambrola.Zambrola

test -x "$root/bin/zambrola"
[ ! -e "$root/games" ] || { echo "a prefix install put the game in games/ too"; exit 1; }
desktop-file-validate "$root/share/applications/$app.desktop"
metainfo=$root/share/metainfo/$app.metainfo.xml
appstreamcli validate --no-net "$metainfo"
if [ -n "$screenshot_url" ]; then
    grep -qF "<image>$screenshot_url</image>" "$metainfo" || { echo "no screenshot"; exit 1; }
else
    ! grep -q '<screenshot' "$metainfo" || { echo "a screenshot without an address"; exit 1; }
fi
grep -q "^Icon=$app$" "$root/share/applications/$app.desktop"
grep -q '^Categories=Game;BoardGame;$' "$root/share/applications/$app.desktop"
grep -q '^Name\[pl\]=' "$root/share/applications/$app.desktop"
grep -q '^Comment\[pl\]=' "$root/share/applications/$app.desktop"
for size in 16 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x${size}/apps/$app.png
    file "$icon" | grep -q "PNG image data, $size x $size," ||
        { echo "bad icon at $size: $(file "$icon")"; exit 1; }
done
test -f "$root/share/man/man6/zambrola.6.gz"
test -f "$root/share/man/pl/man6/zambrola.6.gz"
echo "install tree valid"
