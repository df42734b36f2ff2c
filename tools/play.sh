#!/usr/bin/env bash
# From a clean clone: install what is missing, build the optimised program and start the game.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zambrola
exec build/release/app/zambrola
