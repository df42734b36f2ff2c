#!/usr/bin/env bash
# The real program on a private X server, played as a player would without a mouse: the pointer
# outlines the group it rests on; the arrows move a cursor and Space plays the group under it; Tab
# and Shift+Tab jump between groups; K puts a mark on every ball and P draws the balls in the
# colours for colour-blind players; both are there again after closing with "Tak" and starting
# anew.
# Usage: keyboard_and_marks_e2e.sh PATH_TO_ZAMBROLA
set -euo pipefail

program=$1
cells_of="$(dirname "$0")/board_cells.py"
# shellcheck source=tests/e2e/x-session.sh
source "$(dirname "$0")/x-session.sh"
start_x_server
# A first start: preset "standard plus", 8 × 8 cells of 50 pixels, five colours.
start_game "$program" "$work"
cell=50
band_point=(200 420)

# Waits until the window's picture stops changing, then prints its cells (see board_cells.py).
cells() {
    xwd -silent -id "$window" >"$work/now"
    for _ in $(seq 20); do
        sleep 0.1
        xwd -silent -id "$window" >"$work/next"
        cmp -s "$work/now" "$work/next" && break
        mv "$work/next" "$work/now"
    done
    "$cells_of" show "$work/now" 8 8 | tr -d '\n'
}
kinds() { # the cell kinds that a picture shows, e.g. "oY"
    grep -o . <<<"$1" | sort -u | tr -d '\n'
}
key() {
    xdotool windowfocus --sync "$window"
    xdotool key "$@"
}

xdotool mousemove --window "$window" "${band_point[@]}"
plain=$(cells)
[ "$(kinds "$plain")" = o ] || fail "the first deal shows more than balls: $plain"

# 1. The pointer on a group outlines it: white appears on the cell under it and on others of it.
outlined=
for index in $(seq 0 63); do
    column=$((index % 8)) row=$((index / 8))
    xdotool mousemove --window "$window" $((column * cell + 25)) $((row * cell + 25))
    shown=$(cells)
    [ "$shown" = "$plain" ] && continue
    [ "${shown:index:1}" = W ] || fail "white off the cell under the pointer ($column,$row): $shown"
    [ "$(grep -o W <<<"$shown" | wc -l)" -ge 2 ] || fail "an outline of one ball: $shown"
    outlined=yes
    break
done
[ -n "$outlined" ] || fail "no group on the board was outlined"

# 2. The pointer goes to the band; the first arrow shows the cursor on the top-left cell, and the
# cursor walks the board until Space under it plays a move.
xdotool mousemove --window "$window" "${band_point[@]}"
key Right
shown=$(cells)
[ "${shown:0:1}" = Y ] && [ "$(grep -o Y <<<"$shown" | wc -l)" = 1 ] ||
    fail "the first arrow shows no cursor on the top-left cell: $shown"
played=
for index in $(seq 0 63); do
    row=$((index / 8))
    column=$((row % 2 == 0 ? index % 8 : 7 - index % 8))
    if [ "$index" -gt 0 ]; then
        if [ $((index % 8)) = 0 ]; then key Down; elif [ $((row % 2)) = 0 ]; then key Right; else key Left; fi
    fi
    before=$(cells)
    [ "${before:row * 8 + column:1}" = Y ] || fail "the cursor is not on ($column,$row): $before"
    # Only a group is outlined around the cursor; a lone ball shows no white.
    grep -q W <<<"$before" || continue
    cp "$work/now" "$work/before"
    key space
    cells >/dev/null
    cmp -s "$work/before" "$work/now" && fail "Space on the group at ($column,$row) played nothing"
    played=yes
    break
done
[ -n "$played" ] || fail "the cursor found no group to play"

# 3. Tab shows the cursor on a group, which is outlined around it; the next Tab goes to another
# group and Shift+Tab back to the first.
cursor_at() { # the index of the one cell that shows the cursor
    [ "$(grep -o Y <<<"$1" | wc -l)" = 1 ] || fail "not one cursor: $1"
    local before=${1%%Y*}
    echo "${#before}"
}
key Tab
shown=$(cells)
first=$(cursor_at "$shown")
grep -q W <<<"$shown" || fail "Tab put the cursor on no group: $shown"
key Tab
shown=$(cells)
[ "$(cursor_at "$shown")" != "$first" ] || fail "the second Tab stayed on the group: $shown"
grep -q W <<<"$shown" || fail "the second Tab put the cursor on no group: $shown"
key shift+Tab
shown=$(cells)
[ "$(cursor_at "$shown")" = "$first" ] || fail "Shift+Tab did not go back to the group: $shown"

# 4. K: a mark on every ball. The pointer over the band and the cursor hidden first, so that
# white comes only from the marks.
xdotool mousemove --window "$window" $((7 * cell + 25)) $((7 * cell + 25))
xdotool mousemove --window "$window" "${band_point[@]}"
key k
marked=$(cells)
[ "$(kinds "$marked")" = "W" ] || [ "$(kinds "$marked")" = ".W" ] ||
    fail "K left balls without a mark: $marked"

# 4. P: the same balls, marks and all, in other colours; P again gives the first picture back.
cp "$work/now" "$work/usual"
key p
[ "$(cells)" = "$marked" ] || fail "P changed more than the colours: $(cells)"
cmp -s "$work/usual" "$work/now" && fail "P left the colours as they were"
cp "$work/now" "$work/colour-blind"
key p
cells >/dev/null
cmp -s "$work/usual" "$work/now" || fail "P again did not give back the usual colours"
key p
cells >/dev/null
cmp -s "$work/colour-blind" "$work/now" || fail "P a third time did not switch the colours again"

close_game_with_yes
profile="$XDG_CONFIG_HOME/zambrola/Kwiro.ini"
grep -q $'^Symbole=1\r$' "$profile" || fail "the profile keeps no marks: $(cat -A "$profile")"
grep -q $'^Paleta=1\r$' "$profile" || fail "the profile keeps no palette: $(cat -A "$profile")"

start_game "$program" "$work"
xdotool mousemove --window "$window" "${band_point[@]}"
restarted=$(cells)
[ "$(kinds "$restarted")" = W ] || fail "the marks are gone after a new start: $restarted"
cp "$work/now" "$work/restarted"
key p
cells >/dev/null
cmp -s "$work/restarted" "$work/now" && fail "P after a new start left the colours as they were"
close_game_with_yes
grep -q $'^Paleta=0\r$' "$profile" || fail "the profile keeps the old palette: $(cat -A "$profile")"
echo "PASS"
