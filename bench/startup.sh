#!/usr/bin/env bash
# Start-up time of the game, from process start to its first painted frame, against a bare Qt
# dialog program, on a private X server (Xvfb). Prints the median of each and their ratio.
# Usage: bench/startup.sh [BUILD_DIR]   (default: build/release; RUNS=n sets the number of runs)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
runs=${RUNS:-21}
for program in "$build/app/zambrola" "$build/bench/bare_dialog" "$build/bench/first_frame"; do
    [ -x "$program" ] || { echo "missing $program: build first" >&2; exit 1; }
done

# shellcheck source=tests/e2e/x-session.sh
source tests/e2e/x-session.sh
start_x_server

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Every start of the game is a first start: an empty profile.
first_frame() {
    rm -rf "$work/config"
    XDG_CONFIG_HOME="$work/config" "$build/bench/first_frame" "$1"
}

# One unmeasured start of each warms the file cache; then the two take turns, so that a change in
# the machine's load falls on both alike.
first_frame "$build/app/zambrola" >/dev/null
first_frame "$build/bench/bare_dialog" >/dev/null
for _ in $(seq "$runs"); do
    first_frame "$build/app/zambrola" >>"$work/game"
    first_frame "$build/bench/bare_dialog" >>"$work/bare"
done

game_ms=$(median <"$work/game")
bare_ms=$(median <"$work/bare")
echo "first frame, median of $runs starts: zambrola $game_ms ms, bare dialog $bare_ms ms"
awk -v g="$game_ms" -v b="$bare_ms" 'BEGIN { printf "zambrola / bare dialog = %.2f\n", g / b }'
