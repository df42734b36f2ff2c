#!/usr/bin/env bash
# The real program on a private X server, driven like a player: it starts with an empty profile,
# shows its window, plays a move under the mouse, asks before closing and then writes the settings
# with a new player's key, which the next start and close keep.
# Usage: play_and_close.sh PATH_TO_ZAMBROLA
set -euo pipefail

program=$1
# shellcheck source=tests/e2e/x-session.sh
source "$(dirname "$0")/x-session.sh"
start_x_server
# 8 × 8 cells of 50 pixels.
start_game "$program" "$work"
read -r width height < <(xdotool getwindowgeometry --shell "$window" |
    awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w, h}')
[ "$width" = 400 ] && [ "$height" = 440 ] || fail "window is ${width}x${height}, not 400x440"

snapshot() { xwd -silent -id "$window" >"$1"; }

# Waits until the window's picture stops changing; leaves it in $work/now.
settle() {
    snapshot "$work/now"
    for _ in $(seq 20); do
        sleep 0.1
        snapshot "$work/next"
        cmp -s "$work/now" "$work/next" && return 0
        mv "$work/next" "$work/now"
    done
}

# The deal is random: point at cell after cell, and click, until a click changes the picture (the
# hover has already painted its points, so only a move can change it).
moved=
for row in 0 1 2 3 4 5 6 7; do
    for column in 0 1 2 3 4 5 6 7; do
        xdotool mousemove --window "$window" $((column * 50 + 25)) $((row * 50 + 25))
        settle
        cp "$work/now" "$work/before"
        xdotool click 1
        for _ in $(seq 10); do
            sleep 0.1
            snapshot "$work/after"
            if ! cmp -s "$work/before" "$work/after"; then
                moved=yes
                break 3
            fi
        done
    done
done
[ -n "$moved" ] || fail "no click on the board played a move"

close_game_with_yes

profile="$XDG_CONFIG_HOME/zambrola/Kwiro.ini"
[ -f "$profile" ] || fail "no profile file at $profile"
key=$(sed -n 's/^Klucz=\([0-9a-f]\{32\}\)\r$/\1/p' "$profile")
[ -n "$key" ] || fail "no player's key in the profile: $(cat -A "$profile")"
expected=$(printf '%s\r\n' '[Ogolne]' 'Schemat=3' 'Ustawienia_C=5' 'Ustawienia_X=8' \
    'Ustawienia_Y=8' 'Ustawienia_A=1' 'Ustawienia_S=1' 'Ustawienia_R=4' 'Symbole=0' \
    'Paleta=0' "Klucz=$key")
[ "$(cat "$profile")" = "$expected" ] || fail "profile reads: $(cat -A "$profile")"

start_game "$program" "$work"
close_game_with_yes
[ "$(cat "$profile")" = "$expected" ] ||
    fail "after a second start the profile reads: $(cat -A "$profile")"
echo "PASS"
