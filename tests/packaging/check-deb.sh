#!/usr/bin/env bash
# Checks the metadata and the file lists of the two Debian packages in directory $1: the game and
# the score collector, which a mail server installs without anything of Qt or the desktop. After
# it, `sanitized`: the programs were built with the sanitizers, whose runtimes they link too;
# `web-replay`: the collector carries the replay page's files.
set -euo pipefail
sanitized=false
web_replay=false
for flag in "${@:2}"; do
    case $flag in
        sanitized) sanitized=true ;;
        web-replay) web_replay=true ;;
        "") ;;  # a flag the build left out
        *) echo "usage: $0 DIR [sanitized] [web-replay]" >&2; exit 2 ;;
    esac
done
game=$(ls "$1"/zambrola_*.deb)
collector=$(ls "$1"/zambrola-collector_*.deb)
debs=("$1"/*.deb)
[ ${#debs[@]} = 2 ] || { echo "not two packages:" "${debs[@]}"; exit 1; }

fail() {
    echo "FAIL: $*"
    exit 1
}
expect_in() {  # what, text
    grep -qE "$1" <<<"$2" || { echo "missing: $1"; echo "$2"; exit 1; }
}
files_of() {  # package: its files, without the folders
    dpkg-deb --contents "$1" | awk '$1 !~ /^d/ {print $6}'
}
depends_of() {  # package: the package names of its Depends, one a line
    dpkg-deb --field "$1" Depends | tr ',|' '\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//'
}

# The newest changelog entry in the package's own documentation names the version being packaged.
check_changelog() {  # package
    local name version logged unpacked
    name=$(dpkg-deb --field "$1" Package)
    version=$(dpkg-deb --field "$1" Version)
    unpacked=$(mktemp -d)
    dpkg-deb --extract "$1" "$unpacked"
    zcat "$unpacked/usr/share/doc/$name/changelog.gz" >"$unpacked/changelog"
    logged=$(dpkg-parsechangelog --file "$unpacked/changelog" --show-field Version)
    rm -rf "$unpacked"
    [ "$logged" = "$version" ] ||
        fail "$name: the changelog's newest entry is $logged, the package is $version"
}

info=$(dpkg-deb --info "$game")
contents=$(files_of "$game")
expect_in '^ Package: zambrola$' "$info"
expect_in '^ Section: games$' "$info"
depends=$(depends_of "$game")
for package in libqt6widgets6 libc6 xdg-utils qt6-translations-l10n qt6-wayland; do
    expect_in "^$package$" "$depends"
done
expect_in '^\./usr/games/zambrola$' "$contents"
expect_in '^\./usr/share/applications/pl\.zambrola\.Zambrola\.desktop$' "$contents"
expect_in '^\./usr/share/metainfo/pl\.zambrola\.Zambrola\.metainfo\.xml$' "$contents"
expect_in '^\./usr/share/icons/hicolor/256x256/apps/pl\.zambrola\.Zambrola\.png$' "$contents"
expect_in '^\./usr/share/man/man6/zambrola\.6\.gz$' "$contents"
expect_in '^\./usr/share/man/pl/man6/zambrola\.6\.gz$' "$contents"
expect_in '^\./usr/share/doc/zambrola/copyright$' "$contents"
! grep -q '/bin/zambrola$' <<<"$contents" || fail "the game is also in a bin directory"
! grep -q 'collector' <<<"$contents" || fail "the game carries collector files: $contents"
check_changelog "$game"

# The collector's package holds its program, manual page and examples and nothing of the game.
info=$(dpkg-deb --info "$collector")
expect_in '^ Package: zambrola-collector$' "$info"
contents=$(files_of "$collector" | sort)
expected='./usr/bin/zambrola-collector
./usr/share/doc/zambrola-collector/changelog.gz
./usr/share/doc/zambrola-collector/copyright
./usr/share/doc/zambrola-collector/examples/zambrola-collector-backup.service
./usr/share/doc/zambrola-collector/examples/zambrola-collector-backup.timer
./usr/share/doc/zambrola-collector/examples/zambrola-collector.service
./usr/share/doc/zambrola-collector/examples/zambrola-collector.timer
./usr/share/man/man1/zambrola-collector.1.gz'
if $web_replay; then
    web=./usr/share/zambrola-collector/web
    sprites=$(for size in 10 20 30 40 50; do echo "$web/balls-$size.png $web/balls-$size@2x.png"; done)
    # shellcheck disable=SC2086  # one name a word
    expected=$(printf '%s\n' "$expected" $web/zambrola-replay.js $web/replay.js $web/players.js $sprites | sort)
fi
[ "$contents" = "$expected" ] ||
    fail "the collector's package holds other files than its own:"$'\n'"$contents"
# Its dependencies are the libraries its program links and nothing else: the C and C++ runtimes,
# GMime with GLib, SQLite and ICU.
depends=$(depends_of "$collector")
for package in libgmime-3.0-0 libsqlite3-0 'libicu[0-9]+' libc6; do
    expect_in "^$package$" "$depends"
done
linked='libc6|libgcc-s1|libstdc\+\+6|libglib2\.0-0|libgmime-3\.0-0|libsqlite3-0|libicu[0-9]+'
! $sanitized || linked+='|libasan[0-9]+|libubsan[0-9]+'
others=$(grep -vE "^($linked)$" <<<"$depends" || true)
[ -z "$others" ] || fail "the collector depends on more than its libraries: ${others//$'\n'/ }"
check_changelog "$collector"
echo "packages valid"
