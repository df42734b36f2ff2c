#!/usr/bin/env bash
# What a bare mail server would install with the collector's package in directory $1, as apt
# works it out from the system's package lists: nothing of Qt, OpenGL, X, Wayland or the desktop.
# Skipped (77) when apt has no package lists to work from.
set -euo pipefail
collector=$(ls "$1"/zambrola-collector_*.deb)

# An empty package status is a system with nothing installed: every dependency shows.
if ! simulation=$(apt-get install --simulate --no-install-recommends \
    -o Dir::State::status=/dev/null "$collector" 2>&1); then
    echo "apt cannot work out the installation (no package lists?), skipped:"
    echo "$simulation"
    exit 77
fi
installed=$(awk '$1 == "Inst" {print $2}' <<<"$simulation")
grep -qx zambrola-collector <<<"$installed" || { echo "$simulation"; exit 1; }
# libgl but not libglib: OpenGL, not GLib, which GMime is built on.
desktop_names='libqt|qt[56]-|libgl([^i]|$)|libegl|libx11|libxcb|libxkb|libwayland|libdrm|x11-'
desktop_names+='|xdg-utils|libgtk|fonts-'
desktop=$(grep -E "^($desktop_names)" <<<"$installed" || true)
[ -z "$desktop" ] ||
    { echo "the collector pulls in desktop packages:" "${desktop//$'\n'/ }"; exit 1; }
echo "the collector installs with $(wc -l <<<"$installed") packages, none of the desktop"
