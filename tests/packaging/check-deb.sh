#!/usr/bin/env bash
# Builds the Debian package and checks its metadata and file list.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(ls "$out"/*.deb)
info=$(dpkg-deb --info "$deb")
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')

expect_in() {  # what, text
    grep -qE "$1" <<<"$2" || { echo "missing: $1"; echo "$2"; exit 1; }
}
expect_in '^ Package: zambrola$' "$info"
expect_in '^ Section: games$' "$info"
depends=$(grep '^ Depends:' <<<"$info")
expect_in 'libqt6widgets6' "$depends"
expect_in 'libc6' "$depends"
expect_in 'xdg-utils' "$depends"
expect_in 'qt6-translations-l10n' "$depends"
expect_in '^\./usr/bin/zambrola$' "$contents"
expect_in '^\./usr/share/applications/pl\.zambrola\.Zambrola\.desktop$' "$contents"
expect_in '^\./usr/share/metainfo/pl\.zambrola\.Zambrola\.metainfo\.xml$' "$contents"
expect_in '^\./usr/share/icons/hicolor/256x256/apps/pl\.zambrola\.Zambrola\.png$' "$contents"
echo "package valid"
