# Sourced by the end-to-end scripts: a scratch directory removed on exit, a private X server
# (Xvfb) as DISPLAY, an empty profile directory, and the game started on them.

work=$(mktemp -d)
server=
game=
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Xvfb picks a free display and tells which.
start_x_server() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    server=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(cat "$work/display")"
    export XDG_CONFIG_HOME="$work/config"
    export QT_QPA_PLATFORM=xcb
}

# Starts `program` in directory `directory`; a first start plays preset 3, "standard plus", and
# `window` becomes the id of its window.
start_game() {
    local program=$1 directory=$2
    (cd "$directory" && exec "$program") 2>"$work/game.log" &
    game=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible \
        --name '^Quovel: Zambrola - standard plus$' | head -n 1) || fail "no game window"
}
