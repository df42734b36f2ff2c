#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, but only those missing,
# so a prepared machine pays nothing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-translations-l10n libgl-dev fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    xdg-utils xvfb xdotool x11-utils x11-xserver-utils x11-apps libx11-dev libxfixes-dev
    qt6-wayland weston
    thunderbird dbus iproute2 locales
    clang-14 libclang-rt-14-dev clang-format-14 git
    file dpkg-dev desktop-file-utils appstream lintian
    libgmime-3.0-dev libsqlite3-dev libicu-dev chromium python3 man-db systemd
    exim4-daemon-light
)

# axe-core checks the published ranking pages inside Chromium; the tests run without a network,
# so it is fetched here, from the npm registry.
install_axe() {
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
