#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, but only those missing,
# so a prepared machine pays nothing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-translations-l10n libgl-dev fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    xdg-utils xvfb xdotool x11-utils x11-xserver-utils x11-apps libx11-dev libxfixes-dev
    thunderbird dbus iproute2 locales
    clang-14 libclang-rt-14-dev clang-format-14 git
    file dpkg-dev desktop-file-utils appstream lintian
    libgmime-3.0-dev libsqlite3-dev libicu-dev chromium python3 man-db systemd
    exim4-daemon-light
)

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
