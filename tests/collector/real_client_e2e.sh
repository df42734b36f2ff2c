#!/usr/bin/env bash
# The whole loop with a real mail client: the game holds two finished games of "standard plus";
# F11, a name and Enter hand the profile to Thunderbird, which sends it to Debian's mail server
# on loopback, which delivers into a Maildir. `ingest` takes the mail, `ranking` shows the player
# with the game's best score, and the published page in headless Chromium shows the same table.
# Usage: real_client_e2e.sh PATH_TO_ZAMBROLA PATH_TO_COLLECTOR
set -euo pipefail

program=$1
collector=$2
e2e=$(cd "$(dirname "$0")/../e2e" && pwd)
source "$e2e/mail-session.sh"
enter_private_network "$@"
source "$e2e/x-session.sh"
on_cleanup stop_mail_server
on_cleanup stop_thunderbird

name='Paweł Żółć'

start_x_server
start_mail_server
set_up_thunderbird gracz@example.org
mkdir -p "$XDG_CONFIG_HOME/zambrola"
printf '[Wynik_3_5_8_8_1_1]\r\nLiczba=2\r\nWynik_1=90,77\r\nWynik_2=312,918\r\n' \
    >"$XDG_CONFIG_HOME/zambrola/Kwiro.ini"

start_game "$program" "$work"
dialog=$(press_until_shown "$window" F11 '^Wyślij Wyniki$') || fail "F11 opened no dialog"
xdotool windowfocus --sync "$dialog"
type_text "$name"
xdotool key Return
wait_closed "$dialog" 30 || fail "the send-scores dialog stayed open"
compose=$(wait_shown '^Write: Zambrola-wyniki' 60) || fail "no compose window"
send_from_compose_window "$compose"
close_game_with_yes

"$collector" ingest "$work/db.sqlite" "$maildir" >"$work/ingest.txt"
grep -qx 'wiadomości: 1, przyjęte: 1, już znane: 0, odrzucone: 0, pominięte: 0' "$work/ingest.txt" ||
    fail "ingest: $(cat "$work/ingest.txt")"
"$collector" ranking "$work/db.sqlite" >"$work/ranking.txt"
expected="Wyniki (standard plus): kolorów: 5, plansza: 8x8"$'\n'"1. $name: 312, gier: 2"
[ "$(cat "$work/ranking.txt")" = "$expected" ] || fail "ranking: $(cat "$work/ranking.txt")"

"$collector" ranking "$work/db.sqlite" --html "$work/site"
# The last cell is the day the score arrived.
expected="Zambrola – standard plus"$'\n'"1"$'\t'"$name"$'\t'"312"$'\t'"2"$'\t'
page=$(/usr/bin/python3 "$(dirname "$0")/page_table.py" "$work/site/Wynik_3_5_8_8_1_1.html" "$work") ||
    fail "Chromium did not open the page"
[[ "$page" =~ ^"$expected"[0-9]{2}\.[0-9]{2}\.[0-9]{4}$ ]] || fail "the page shows: $page"
echo "PASS"
