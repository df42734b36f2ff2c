#!/usr/bin/env bash
# Builds the Debian packages of build directory $1, the game and the collector, into directory
# $2, the way a packager would, for the checks that read them.
set -euo pipefail
build=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" ||
    { cat "$out/cpack.log"; exit 1; }
ls "$out"/*.deb
