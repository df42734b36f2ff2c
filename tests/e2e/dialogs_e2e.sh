#!/usr/bin/env bash
# The keys of the real program on a private X server: H, F3, F4, F12 and F11 each open their
# dialog, found by its caption, and a send from F11 reaches a recording stand-in for
# xdg-email that is first on the PATH.
# Usage: dialogs_e2e.sh PATH_TO_ZAMBROLA SCORE_RECIPIENT
set -euo pipefail

program=$1
recipient=$2
# shellcheck source=tests/e2e/x-session.sh
source "$(dirname "$0")/x-session.sh"

# The stand-in records its arguments, one per line (none holds a line break), and a copy of the
# file after --attach.
mkdir -p "$work/bin" "$work/run"
cat >"$work/bin/xdg-email" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$@" >"$0.args.part"
while [ $# -gt 0 ]; do
    [ "$1" = --attach ] && cat "$2" >"$0.attachment"
    shift
done
mv "$0.args.part" "$0.args"
SCRIPT
chmod +x "$work/bin/xdg-email"
export PATH="$work/bin:$PATH"

start_x_server
# The send leaves its copy "WDW.txt" in the current directory, and hands the mail program a copy
# of that in the runtime directory.
start_game "$program" "$work/run"

# Presses a key in the game window; prints the id of the window captioned `pattern` it opens.
open_with() {
    press_until_shown "$window" "$1" "$2" || fail "$1 opened no window captioned $2"
}

close_with_escape() {
    xdotool windowfocus --sync "$1"
    xdotool key Escape
    wait_closed "$1" 10 || fail "window $1 stayed open"
}

dialog=$(open_with h '^Pomoc$')
close_with_escape "$dialog"
dialog=$(open_with h '^Pomoc$')
xdotool windowfocus --sync "$dialog"
xdotool key Return
wait_closed "$dialog" 10 || fail "Enter left the help open"

dialog=$(open_with F3 '^Ustawienia$')
close_with_escape "$dialog"

dialog=$(open_with F4 '^Wyniki \(standard plus\): kolorów: 5, plansza: 8x8$')
close_with_escape "$dialog"

dialog=$(open_with F12 '^Zambrola$')
close_with_escape "$dialog"

dialog=$(open_with F11 '^Wyślij Wyniki$')
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 'Jan Kowalski'
xdotool key Return
for _ in $(seq 100); do [ -f "$work/bin/xdg-email.args" ] && break; sleep 0.1; done
[ -f "$work/bin/xdg-email.args" ] || fail "xdg-email was not run: $(cat "$work/game.log")"
wait_closed "$dialog" 10 || fail "window $dialog stayed open"

expected=$(printf '%s\n' --utf8 --subject Zambrola-wyniki --body \
    'Proszę nie zmianiać niczego w tej wiadomości. Może to spowodować, że wyniki nie zostaną wczytane przez automat do przechowywania wyników.' \
    --attach "$XDG_RUNTIME_DIR/zambrola/WDW.txt" "$recipient")
[ "$(cat "$work/bin/xdg-email.args")" = "$expected" ] ||
    fail "xdg-email got: $(cat "$work/bin/xdg-email.args")"
grep -q $'^Gracz=Jan Kowalski\r$' "$work/bin/xdg-email.attachment" ||
    fail "the attachment reads: $(cat -A "$work/bin/xdg-email.attachment")"
for copy in "$work/bin/xdg-email.attachment" "$work/run/WDW.txt"; do
    cmp -s "$copy" "$XDG_CONFIG_HOME/zambrola/Kwiro.ini" || fail "$copy is not the profile"
done

# The game window takes keys again after the dialogs.
close_game_with_yes
echo "PASS"
