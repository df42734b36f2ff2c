#!/usr/bin/env bash
# Installs the Debian packages of the lists named on the command line (`game`: building and
# running the game; `tests`: what the tests, the collector and the benchmarks add on top; both when
# none is named), but only those missing, so a prepared machine pays nothing.
set -euo pipefail

game=(
    g++ cmake ninja-build
    qt6-base-dev qt6-translations-l10n libgl-dev fonts-dejavu-core
    xdg-utils
)

tests=(
    pkg-config libgmime-3.0-dev libsqlite3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xdotool x11-utils x11-xserver-utils x11-apps libx11-dev libxfixes-dev
    thunderbird python3-aiosmtpd dbus iproute2 locales
    clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14 git
    file dpkg-dev desktop-file-utils appstream lintian
    chromium python3 man-db
)

[ $# -gt 0 ] || set -- game tests
packages=()
for list in "$@"; do
    case $list in
        game) packages+=("${game[@]}") ;;
        tests) packages+=("${tests[@]}") ;;
        *) echo "usage: $0 [game] [tests]" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
