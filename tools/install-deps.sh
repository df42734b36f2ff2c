#!/usr/bin/env bash
# Installs the Debian packages of the lists named on the command line (`game`: building and
# running the game; `tests`: what the tests, the collector and the benchmarks add on top; both when
# none is named), but only those missing, so a prepared machine pays nothing.
set -euo pipefail

game=(
    g++ cmake ninja-build
    qt6-base-dev qt6-translations-l10n libgl-dev fonts-dejavu-core
    xdg-utils qt6-wayland
)

tests=(
    pkg-config libgmime-3.0-dev libsqlite3-dev libicu-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xdotool x11-utils x11-xserver-utils x11-apps libx11-dev libxfixes-dev
    weston
    thunderbird dbus iproute2 locales exim4-daemon-light systemd
    clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14 shellcheck git
    file dpkg-dev desktop-file-utils appstream lintian
    chromium python3 man-db
    emscripten node-acorn
)

[ $# -gt 0 ] || set -- game tests
packages=()
with_tests=false
for list in "$@"; do
    case $list in
        game) packages+=("${game[@]}") ;;
        tests) packages+=("${tests[@]}") with_tests=true ;;
        *) echo "usage: $0 [game] [tests]" >&2; exit 2 ;;
    esac
done

# axe-core checks the published ranking pages inside Chromium; the tests run without a network,
# so it is fetched here, from the npm registry.
install_axe() {
    $with_tests || return 0
    command -v npm >/dev/null && [ -e "$(npm root --global)/axe-core/axe.min.js" ] && return 0
    # Debian's npm, unless a Node.js with its own npm is installed already.
    command -v npm >/dev/null ||
        DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends npm
    "${as_root[@]}" npm install --global --no-audit --no-fund axe-core@4.14.1
}

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
if [ ${#missing[@]} -eq 0 ]; then
    install_axe
    exit 0
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
install_axe
