#!/usr/bin/env bash
# Photographs a game in progress for the README and the software centres: the game with a fixed
# deal on a private X server, a few moves played with real clicks, then the pointer resting on a
# group so that the band under the board shows its points. Writes docs/screenshot.png.
#
# The moves below suit the fixed deal; after a change to the deal or the rules, pick new cells
# that hold groups.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zambrola_fixed_deal window_shot

# shellcheck source=tests/e2e/x-session.sh
source tests/e2e/x-session.sh
export LC_ALL=C.UTF-8  # xdotool matches the Polish caption only under a UTF-8 locale
start_x_server

# Preset 5, "maxi plus": a board wide enough for the whole band of key hints.
mkdir -p "$XDG_CONFIG_HOME/zambrola"
printf '[Ogolne]\r\nSchemat=5\r\n' >"$XDG_CONFIG_HOME/zambrola/Kwiro.ini"
start_game "$root/build/release/tools/zambrola_fixed_deal" "$work" 'maxi plus'
cell=30  # pixels per ball in preset 5

point_at() {  # column, row: the middle of that ball
    xdotool mousemove --window "$window" $(($1 * cell + cell / 2)) $(($2 * cell + cell / 2))
}
# Six moves on the biggest group in sight, as column,row; then the pointer on a group of six.
for move in 21,5 7,2 12,6 12,12 11,11 18,12; do
    point_at "${move%,*}" "${move#*,}"
    xdotool click 1
done
point_at 19 15
sleep 1  # the repaint after the last movement has no event to wait for

build/release/tools/window_shot "$window" docs/screenshot.png
close_game_with_yes
echo "docs/screenshot.png written"
