# shellcheck shell=bash
# Sourced by the end-to-end scripts: a scratch directory removed on exit, a private X server
# (Xvfb) as DISPLAY, empty profile and runtime directories, and the game started on them.

# xdotool matches captions with Polish letters only under a UTF-8 locale, whatever the caller
# runs with; C.UTF-8 exists on every Debian system.
export LC_ALL=C.UTF-8

work=$(mktemp -d)
server=
game=
# Steps a script adds with on_cleanup run before the rest, the last added first.
cleanup_steps=()
on_cleanup() {
    cleanup_steps=("$1" "${cleanup_steps[@]}")
}
cleanup() {
    for step in "${cleanup_steps[@]}"; do "$step" || true; done
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Xvfb picks a free display and tells which. The screen is 1280 × 1024 unless `size` says
# otherwise (WIDTHxHEIGHT).
start_x_server() {
    local size=${1:-1280x1024}
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    server=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    export XDG_CONFIG_HOME="$work/config"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export QT_QPA_PLATFORM=xcb
}

# Starts `program` in directory `directory`, and `window` becomes the id of its window. The
# window is found by its caption: that of preset 3, "standard plus", which a first start plays,
# unless `preset` names another.
start_game() {
    local program=$1 directory=$2 preset=${3:-standard plus}
    (cd "$directory" && exec "$program") 2>"$work/game.log" &
    game=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible \
        --name "^Quovel: Zambrola - $preset\$" | head -n 1) || fail "no game window"
}

# Prints the id of the first visible window captioned `pattern`, waiting up to `seconds`.
wait_shown() {
    local pattern=$1 seconds=$2
    timeout "$seconds" xdotool search --sync --onlyvisible --name "$pattern" 2>/dev/null | head -n 1
}

# Succeeds once window `id` is no longer shown, within `seconds`.
wait_closed() {
    local id=$1 seconds=$2
    for _ in $(seq $((seconds * 10))); do
        xwininfo -id "$id" 2>/dev/null | grep -q IsViewable || return 0
        sleep 0.1
    done
    return 1
}

# Types `text` into the focused window. xdotool types a letter missing from the keyboard map by
# remapping a key for a moment, and under load the client may read that key after the map has
# changed back, so the letter is lost; giving every such letter a key of its own first avoids it.
type_text() {
    local text=$1 keycode=200 letter
    while IFS= read -r letter; do
        xmodmap -e "keycode $keycode = $(printf 'U%04X' "'$letter")"
        keycode=$((keycode + 1))
    done < <(printf '%s' "$text" | grep -o '[^ -~]' | sort -u)
    xdotool type --delay 50 "$text"
}

# Presses `key` in window `target` until a window captioned `pattern` shows, and prints its id. A
# key that arrives while the game still re-enables itself after a closed dialog is dropped, so
# it is pressed again; while the awaited window is open it blocks the game, so no press doubles.
press_until_shown() {
    local target=$1 key=$2 pattern=$3 id
    for _ in 1 2 3; do
        xdotool windowfocus --sync "$target"
        xdotool key "$key"
        if id=$(timeout 5 xdotool search --sync --onlyvisible --name "$pattern" | head -n 1); then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# Escape in the game window, then "Tak" (the default button) in its question: the game must end,
# and end well.
close_game_with_yes() {
    local box status=0
    box=$(press_until_shown "$window" Escape '^Zambrola$') || fail "no question before closing"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$game" 2>/dev/null && fail "the game did not end after Yes"
    wait "$game" || status=$?
    game=
    [ "$status" = 0 ] || fail "the game ended with status $status: $(cat "$work/game.log")"
}
