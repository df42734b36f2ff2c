#!/usr/bin/env bash
# Checks the metadata and the file list of the Debian package in directory $1.
set -euo pipefail
deb=$(ls "$1"/*.deb)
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
expect_in 'qt6-wayland' "$depends"
expect_in '^\./usr/games/zambrola$' "$contents"
expect_in '^\./usr/share/applications/pl\.zambrola\.Zambrola\.desktop$' "$contents"
expect_in '^\./usr/share/metainfo/pl\.zambrola\.Zambrola\.metainfo\.xml$' "$contents"
expect_in '^\./usr/share/icons/hicolor/256x256/apps/pl\.zambrola\.Zambrola\.png$' "$contents"
expect_in '^\./usr/share/man/man6/zambrola\.6\.gz$' "$contents"
expect_in '^\./usr/share/man/pl/man6/zambrola\.6\.gz$' "$contents"
expect_in '^\./usr/share/doc/zambrola/copyright$' "$contents"
! grep -q '/bin/zambrola$' <<<"$contents" || { echo "the game is also in a bin directory"; exit 1; }

# The newest changelog entry names the version being packaged.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
zcat "$unpacked/usr/share/doc/zambrola/changelog.gz" >"$unpacked/changelog"
version=$(dpkg-deb --field "$deb" Version)
logged=$(dpkg-parsechangelog --file "$unpacked/changelog" --show-field Version)
[ "$logged" = "$version" ] ||
    { echo "the changelog's newest entry is $logged, the package is $version"; exit 1; }
echo "package valid"
