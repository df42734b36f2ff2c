#!/usr/bin/env bash
# Stages an install into a scratch DESTDIR and validates what a desktop would read from it.
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr
app=pl.zambrola.Zambrola

test -x "$root/bin/zambrola"
desktop-file-validate "$root/share/applications/$app.desktop"
appstreamcli validate --no-net "$root/share/metainfo/$app.metainfo.xml"
grep -q "^Icon=$app$" "$root/share/applications/$app.desktop"
grep -q '^Categories=Game;BoardGame;$' "$root/share/applications/$app.desktop"
grep -q '^Name\[pl\]=' "$root/share/applications/$app.desktop"
grep -q '^Comment\[pl\]=' "$root/share/applications/$app.desktop"
for size in 16 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x${size}/apps/$app.png
    file "$icon" | grep -q "PNG image data, $size x $size," ||
        { echo "bad icon at $size: $(file "$icon")"; exit 1; }
done
echo "install tree valid"
