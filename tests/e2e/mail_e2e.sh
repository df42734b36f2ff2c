#!/usr/bin/env bash
# A real send: the real program, the real xdg-email and Thunderbird as the desktop's mail client,
# sending to Debian's mail server on 127.0.0.1. The game runs in a folder whose name holds a comma and a
# space. After F11, a name and Enter, the send-scores dialog closes and the game takes keys while
# Thunderbird's compose window stays open, even after the game has ended; Ctrl+Enter there sends.
# The mail that arrives has the recipient, the subject, the note and the profile as WDW.txt.
# Usage: mail_e2e.sh PATH_TO_ZAMBROLA SCORE_RECIPIENT cold|running
#   cold: the send starts Thunderbird; running: Thunderbird is running before the send.
set -euo pipefail

program=$1
recipient=$2
start=$3
# shellcheck source=tests/e2e/mail-session.sh
source "$(dirname "$0")/mail-session.sh"
enter_private_network "$@"
# shellcheck source=tests/e2e/x-session.sh
source "$(dirname "$0")/x-session.sh"
on_cleanup stop_mail_server
on_cleanup stop_thunderbird

note='Proszę nie zmianiać niczego w tej wiadomości. Może to spowodować, że wyniki nie zostaną wczytane przez automat do przechowywania wyników.'
name='Paweł Żółć'

start_x_server
start_mail_server
set_up_thunderbird gracz@example.org

if [ "$start" = running ]; then
    (cd "$work" && exec thunderbird) >"$work/thunderbird.log" 2>&1 &
    wait_shown ' - Mozilla Thunderbird$' 60 >/dev/null ||
        fail "Thunderbird did not start: $(cat "$work/thunderbird.log")"
fi

folder="$work/Gry, zabawy"
mkdir "$folder"
start_game "$program" "$folder"

dialog=$(press_until_shown "$window" F11 '^Wyślij Wyniki$') || fail "F11 opened no dialog"
xdotool windowfocus --sync "$dialog"
type_text "$name"
xdotool key Return
# Long enough for Thunderbird's cold start, if the game waited for it.
wait_closed "$dialog" 30 || fail "the send-scores dialog stayed open"
profile="$XDG_CONFIG_HOME/zambrola/Kwiro.ini"
cp "$profile" "$work/sent.ini"
grep -q "^Gracz=$(printf '%s' "$name" | iconv -f UTF-8 -t CP1250)"$'\r$' "$work/sent.ini" ||
    fail "the profile reads: $(cat -A "$work/sent.ini")"
grep -q $'^Klucz=[0-9a-f]\\{32\\}\r$' "$work/sent.ini" ||
    fail "the profile carries no player's key: $(cat -A "$work/sent.ini")"
cmp -s "$folder/WDW.txt" "$work/sent.ini" || fail "WDW.txt in the current folder is not the profile"

compose=$(wait_shown '^Write: Zambrola-wyniki' 60) || fail "no compose window"

# The game is free while the compose window is open: F4 shows its scores.
scores=$(press_until_shown "$window" F4 '^Wyniki ') || fail "the game took no keys"
xdotool windowfocus --sync "$scores"
xdotool key Escape
wait_closed "$scores" 10 || fail "the scores dialog stayed open"

# Thunderbird outlives the game.
close_game_with_yes
sleep 1
xwininfo -id "$compose" 2>/dev/null | grep -q IsViewable || fail "the compose window went with the game"

send_from_compose_window "$compose"
mail=$(delivered_mail)
[ "$(echo "$mail" | wc -l)" = 1 ] || fail "more than one mail arrived"
/usr/bin/python3 "$mail_session_dir/check_mail.py" "$mail" "$recipient" Zambrola-wyniki "$note" \
    "$work/sent.ini" || fail "the mail is not as sent: $(cat -v "$mail")"
echo "PASS"
