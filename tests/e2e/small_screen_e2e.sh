#!/usr/bin/env bash
# The real program on a private X server of 1024 × 768: the largest board with the largest balls
# is scaled down to fit and a click removes the group under the pointer; a window moved near the
# screen's corner stays wholly on the screen when F3 gives it a larger board.
# A panel that takes part of the screen (the work area of the root window shrinks) scales the
# window down to what is left, and its removal lets the window return to its own size.
# Usage: small_screen_e2e.sh PATH_TO_ZAMBROLA
set -euo pipefail

program=$1
here=$(dirname "$0")
# shellcheck source=tests/e2e/x-session.sh
source "$here/x-session.sh"
start_x_server 1024x768

# Prints x, y, width and height of window `id` on the screen.
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print x, y, w, h}'
}

# Fails unless window `id` lies wholly on the 1024 × 768 screen.
expect_on_screen() {
    local x y w h
    read -r x y w h < <(window_geometry "$1")
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] ||
        fail "$2: the window at $x,$y of ${w}x$h leaves the screen"
}

snapshot() { xwd -silent -id "$window" >"$1"; }

# Waits until the window's picture stops changing; leaves it in `file`.
settle() {
    local file=$1
    snapshot "$file"
    for _ in $(seq 20); do
        sleep 0.2
        snapshot "$work/next"
        cmp -s "$file" "$work/next" && return 0
        mv "$work/next" "$file"
    done
}

# 100 × 100 balls of 50 pixels in five colours, without the two rules.
mkdir -p "$XDG_CONFIG_HOME/zambrola"
printf '%s\r\n' '[Ogolne]' 'Schemat=-1' 'Ustawienia_C=5' 'Ustawienia_X=100' 'Ustawienia_Y=100' \
    'Ustawienia_A=0' 'Ustawienia_S=0' 'Ustawienia_R=4' >"$XDG_CONFIG_HOME/zambrola/Kwiro.ini"
start_game "$program" "$work" NIESTANDARDOWA
expect_on_screen "$window" "100x100 of 50 pixels"
read -r _ _ width height < <(window_geometry "$window")
[ "$width" -lt 5000 ] && [ $((width % 100)) = 0 ] || fail "the board is ${width} pixels wide"

# The pointer rests on the band while the board is read, so that nothing drawn for a hover can
# change a ball's picture.
band_y=$((height - 1))
xdotool mousemove --window "$window" 0 "$band_y"
settle "$work/before"
read -r x y < <(python3 "$here/board_cells.py" pick "$work/before" 100 100) || fail "no move"
xdotool mousemove --window "$window" "$x" "$y"
sleep 0.3
xdotool click 1
xdotool mousemove --window "$window" 0 "$band_y"
# A game slowed down by a busy machine may show the board before the move for a while.
removed=
for _ in $(seq 20); do
    sleep 0.5
    snapshot "$work/after"
    if python3 "$here/board_cells.py" check "$work/before" "$work/after" 100 100 "$x" "$y" \
        2>"$work/check.log"; then
        removed=yes
        break
    fi
done
[ -n "$removed" ] || fail "the click at $x,$y: $(cat "$work/check.log")"
close_game_with_yes

# Preset 3 (400 × 440) near the lower right corner, then preset 9 (720 × 520), the settings
# dialog's last entry.
rm "$XDG_CONFIG_HOME/zambrola/Kwiro.ini"
start_game "$program" "$work"
xdotool windowmove --sync "$window" 600 300
expect_on_screen "$window" "preset 3 moved"
dialog=$(press_until_shown "$window" F3 '^Ustawienia$') || fail "F3 opened no settings"
xdotool windowfocus --sync "$dialog"
xdotool key End Return
wait_closed "$dialog" 10 || fail "the settings stayed open"
wait_shown '^Quovel: Zambrola - kto się zmęczy pierwszy III$' 10 >/dev/null ||
    fail "preset 9 was not chosen"
for _ in $(seq 50); do
    read -r _ _ width height < <(window_geometry "$window")
    [ "$width" = 720 ] && break
    sleep 0.1
done
[ "$width" = 720 ] && [ "$height" = 520 ] || fail "preset 9 gives a window of ${width}x$height"
expect_on_screen "$window" "after F3"

# Waits until window `id` is `width` pixels wide and lies wholly in the work area above `bottom`.
expect_fitted() {
    local id=$1 width=$2 bottom=$3 x y w h
    for _ in $(seq 50); do
        read -r x y w h < <(window_geometry "$id")
        [ "$w" = "$width" ] && [ "$y" -ge 0 ] && [ $((y + h)) -le "$bottom" ] && return 0
        sleep 0.1
    done
    fail "the window at $x,$y of ${w}x$h, not $width wide above $bottom"
}
set_work_area() { xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1024, $1"; }
# 72 × 48 cells of 10 pixels over the band of 40 in 400 pixels: cells of 7.
set_work_area 400
expect_fitted "$window" 504 400
set_work_area 768
expect_fitted "$window" 720 768
expect_on_screen "$window" "after the panel went"
close_game_with_yes
echo "PASS"
