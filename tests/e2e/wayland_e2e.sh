#!/usr/bin/env bash
# The real program as a Wayland client of a headless compositor (weston), with no X server to
# fall back on: started as in Debian's default GNOME session, which tells Qt only the session
# type, it must choose Wayland itself, and the compositor must receive the window's caption and
# show its whole board.
# Usage: wayland_e2e.sh PATH_TO_ZAMBROLA PATH_TO_BALL_SHEET_OF_50_PIXELS
set -euo pipefail

program=$1
sheet=$2
here=$(dirname "$0")

work=$(mktemp -d)
compositor=
game=
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    [ -n "$compositor" ] && kill "$compositor" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

export LC_ALL=C.UTF-8
unset DISPLAY QT_QPA_PLATFORM
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$work/config"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=zambrola-test

# The compositor logs every request it receives (WAYLAND_DEBUG=server); --debug lets the
# screenshooter client in. Pixman draws without a GPU.
WAYLAND_DEBUG=server weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" \
    --width=1024 --height=768 --use-pixman --idle-time=0 --debug \
    >"$work/weston.out" 2>"$work/weston.log" &
compositor=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || fail "weston did not start: $(tail "$work/weston.log")"

# A first start plays preset 3: 8 × 8 balls of 50 pixels.
(cd "$work" && exec "$program") >"$work/game.log" 2>&1 &
game=$!

caption='xdg_toplevel@[0-9]*\.set_title("Quovel: Zambrola - standard plus")'
for _ in $(seq 200); do
    grep -q "$caption" "$work/weston.log" && break
    kill -0 "$game" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
    sleep 0.1
done
grep -q "$caption" "$work/weston.log" || fail "no window captioned 'Quovel: Zambrola - standard plus'"

# The compositor's own picture of its output, until all 64 balls show.
mkdir "$work/shots"
balls=0
for _ in $(seq 20); do
    rm -f "$work"/shots/*.png
    (cd "$work/shots" && weston-screenshooter) >/dev/null 2>&1 || fail "no screenshot"
    balls=$(python3 "$here/count_sprites.py" "$work"/shots/*.png "$sheet" 50)
    [ "$balls" = 64 ] && break
    sleep 0.5
done
[ "$balls" = 64 ] || fail "the compositor shows $balls of the 64 balls"
kill -0 "$game" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
echo "PASS"
