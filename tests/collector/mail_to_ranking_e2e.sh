#!/usr/bin/env bash
# A score mail's whole way, inside a private network namespace with only loopback: a real SMTP
# client sends the game's profile to Debian's mail server, which delivers it into a Maildir;
# `ingest` takes it, `ranking --all` shows the player with the score, unverified as a profile from
# before records is, and the published page, opened in headless Chromium, shows the same table.
set -euo pipefail
collector=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/mail-session.sh
source "$here/../e2e/mail-session.sh"
enter_private_network "$@"
# shellcheck source=tests/e2e/x-session.sh
source "$here/../e2e/x-session.sh"
on_cleanup stop_mail_server

start_mail_server

# The profile as the game writes it after two games of "standard plus", with the player's name
# in Windows-1250, sent as a mail client sends the score mail.
/usr/bin/python3 - "$smtp_port" <<'PY' || fail "the mail was not sent"
import smtplib
import sys
from email.message import EmailMessage

profile = ("[Ogolne]\r\nSchemat=3\r\nUstawienia_C=5\r\nUstawienia_X=8\r\nUstawienia_Y=8\r\n"
           "Ustawienia_A=1\r\nUstawienia_S=1\r\nUstawienia_R=4\r\nGracz=Łukasz Żółć\r\n"
           "[Wynik_3_5_8_8_1_1]\r\nLiczba=2\r\nWynik_1=90,77\r\nWynik_2=312,918\r\n")
mail = EmailMessage()
mail["From"] = "Łukasz <lukasz@example.net>"
mail["To"] = "zambrola-wyniki@example.org"
mail["Subject"] = "Zambrola-wyniki"
mail.set_content("Proszę nie zmianiać niczego w tej wiadomości. Może to spowodować, że wyniki "
                 "nie zostaną wczytane przez automat do przechowywania wyników.")
mail.add_attachment(profile.encode("cp1250"), maintype="text", subtype="plain",
                    filename="WDW.txt", params={"charset": "windows-1250"})
with smtplib.SMTP("127.0.0.1", int(sys.argv[1])) as smtp:
    smtp.send_message(mail)
PY
wait_for_mail 1

"$collector" ingest "$work/db.sqlite" "$maildir" >"$work/ingest.txt"
grep -qx 'wiadomości: 1, przyjęte: 1, już znane: 0, odrzucone: 0, pominięte: 0, odłożone: 0, czekają: 0' "$work/ingest.txt" ||
    fail "ingest: $(cat "$work/ingest.txt")"
[ -z "$(ls "$maildir/new")" ] || fail "the message stayed in new/"

# A profile from before records: its scores show only with --all, marked.
"$collector" ranking "$work/db.sqlite" >"$work/ranking.txt"
[ ! -s "$work/ranking.txt" ] || fail "unverified scores ranked: $(cat "$work/ranking.txt")"
"$collector" ranking "$work/db.sqlite" --all >"$work/ranking.txt"
expected=$'Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Łukasz Żółć: 312 niezweryfikowany, gier: 2'
[ "$(cat "$work/ranking.txt")" = "$expected" ] || fail "ranking: $(cat "$work/ranking.txt")"

"$collector" ranking "$work/db.sqlite" --html "$work/site" --all
# The last cell is the day the score arrived.
expected=$'Zambrola – standard plus\n1\tŁukasz Żółć\t312 niezweryfikowany\t2\t'
page=$(/usr/bin/python3 "$here/page_table.py" "$work/site/Wynik_3_5_8_8_1_1.html" "$work") ||
    fail "Chromium did not open the page"
[[ "$page" =~ ^"$expected"[0-9]{2}\.[0-9]{2}\.[0-9]{4}$ ]] || fail "the page shows: $page"
echo PASS
