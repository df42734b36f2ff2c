#!/usr/bin/env bash
# From a clean clone: install what the game needs and is missing, build the optimised program
# (the game alone: no collector, tests or benchmarks) and start the game.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh game
cmake --preset play >/dev/null
cmake --build --preset play --target zambrola
exec build/play/app/zambrola
