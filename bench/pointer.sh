#!/usr/bin/env bash
# CPU time of the real game per pointer movement on a private X server (Xvfb): over a 100×100
# board and over a 10×10 board of the same 10-pixel cells, five colours, each movement to another
# cell. xdotool moves the pointer at a pace the game keeps up with, so that every movement reaches
# it as its own event. Prints the median of each and their ratio.
# Usage: bench/pointer.sh [BUILD_DIR]   (default: build/release; RUNS=n runs, MOVES=n movements)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
runs=${RUNS:-5}
moves=${MOVES:-600}
program=$build/app/zambrola
[ -x "$program" ] || { echo "missing $program: build first" >&2; exit 1; }

# shellcheck source=tests/e2e/x-session.sh
source tests/e2e/x-session.sh
# Tall enough for the 100×100 board and its band (1000 × 1040).
start_x_server 1280x1100

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Nanoseconds on the processor of every thread of process $1 so far.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }

# One run over a side × side board; prints the game's CPU time per movement in microseconds.
measure() {
    local side=$1 pixels=$(($1 * 10)) window before after
    mkdir -p "$XDG_CONFIG_HOME/zambrola"
    printf '%s\r\n' '[Ogolne]' 'Schemat=-1' 'Ustawienia_C=5' "Ustawienia_X=$side" \
        "Ustawienia_Y=$side" 'Ustawienia_A=0' 'Ustawienia_S=0' 'Ustawienia_R=0' \
        >"$XDG_CONFIG_HOME/zambrola/Kwiro.ini"
    "$program" 2>/dev/null &
    game=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible \
        --name '^Quovel: Zambrola - NIESTANDARDOWA$' | head -n 1)
    xdotool mousemove --window "$window" 5 5
    sleep 1
    # Cell after cell in a scattered order, 4 ms apart, in one xdotool process.
    local script=() i
    for i in $(seq "$moves"); do
        script+=(mousemove --window "$window" $((5 + i * 37 % pixels / 10 * 10))
            $((5 + i * 53 % pixels / 10 * 10)) sleep 0.004)
    done
    before=$(cpu_ns "$game")
    xdotool "${script[@]}"
    sleep 0.5
    after=$(cpu_ns "$game")
    kill "$game"
    wait "$game" 2>/dev/null || true
    game=
    awk -v b="$before" -v a="$after" -v n="$moves" 'BEGIN { printf "%.1f\n", (a - b) / n / 1000 }'
}

# The two boards take turns, so that a change in the machine's load falls on both alike.
for _ in $(seq "$runs"); do
    measure 100 >>"$work/large"
    measure 10 >>"$work/small"
done

large=$(median <"$work/large")
small=$(median <"$work/small")
echo "CPU time per pointer movement, median of $runs runs of $moves movements:" \
    "100×100 board $large µs, 10×10 board $small µs"
awk -v l="$large" -v s="$small" 'BEGIN { printf "100×100 / 10×10 = %.2f\n", l / s }'
