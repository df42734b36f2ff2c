#!/usr/bin/env bash
# A score mail's whole way, inside a private network namespace with only loopback: a real SMTP
# client sends the game's profile to a local SMTP server that delivers into a Maildir as a mail
# server does; `ingest` takes it, `ranking` shows the player with the score, and the published
# page, opened in headless Chromium, shows the same table.
set -euo pipefail
collector=$1
if [ "${2:-}" != --inside ]; then
    [ "$(id -u)" = 0 ] || { echo "FAIL: a private network namespace needs root" >&2; exit 1; }
    exec unshare --net -- "$0" "$collector" --inside
fi
ip link set lo up

work=$(mktemp -d)
sink=
cleanup() {
    [ -n "$sink" ] && kill "$sink" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The receiving mail server: every message into the Maildir, below Return-Path and Delivered-To.
/usr/bin/python3 - "$work/Maildir" "$work/ready" <<'PY' &
import mailbox, pathlib, signal, sys
from aiosmtpd.controller import Controller

class Delivery:
    def __init__(self, path):
        self.box = mailbox.Maildir(path, create=True)
    async def handle_DATA(self, server, session, envelope):
        head = f"Return-Path: <{envelope.mail_from}>\r\n"
        head += "".join(f"Delivered-To: {r}\r\n" for r in envelope.rcpt_tos)
        self.box.add(head.encode() + envelope.original_content)
        return "250 OK"

signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM})
controller = Controller(Delivery(sys.argv[1]), hostname="127.0.0.1", port=2525)
controller.start()
pathlib.Path(sys.argv[2]).touch()
signal.sigwait({signal.SIGTERM})
controller.stop()
PY
sink=$!
for _ in $(seq 100); do [ -e "$work/ready" ] && break; sleep 0.1; done
[ -e "$work/ready" ] || fail "the SMTP server did not start"

# The profile as the game writes it after two games of "standard plus", with the player's name
# in Windows-1250, sent as a mail client sends the score mail.
/usr/bin/python3 - <<'PY' || fail "the mail was not sent"
import smtplib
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
with smtplib.SMTP("127.0.0.1", 2525) as smtp:
    smtp.send_message(mail)
PY
kill "$sink"
wait "$sink" || true
sink=

ls "$work"/Maildir/new/* >/dev/null 2>&1 || fail "nothing was delivered"
"$collector" ingest "$work/db.sqlite" "$work/Maildir" >"$work/ingest.txt"
grep -qx 'wiadomości: 1, przyjęte: 1, już znane: 0, odrzucone: 0' "$work/ingest.txt" ||
    fail "ingest: $(cat "$work/ingest.txt")"
[ -z "$(ls "$work/Maildir/new")" ] || fail "the message stayed in new/"

"$collector" ranking "$work/db.sqlite" >"$work/ranking.txt"
expected=$'Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Łukasz Żółć: 312, gier: 2'
[ "$(cat "$work/ranking.txt")" = "$expected" ] || fail "ranking: $(cat "$work/ranking.txt")"

"$collector" ranking "$work/db.sqlite" --html "$work/site"
chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$work/chromium" \
    --dump-dom "file://$work/site/Wynik_3_5_8_8_1_1.html" 2>"$work/chromium.log" >"$work/page.dom"
/usr/bin/python3 - "$work/page.dom" <<'PY' || fail "the page does not show the ranking"
import html.parser, sys

class Cells(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.h1, self.rows, self.inside, self.text = "", [], None, ""
    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        if tag in ("td", "h1"):
            self.inside, self.text = tag, ""
    def handle_endtag(self, tag):
        if tag == self.inside == "td":
            self.rows[-1].append(self.text)
        elif tag == self.inside == "h1":
            self.h1 = self.text
        if tag == self.inside:
            self.inside = None
    def handle_data(self, data):
        if self.inside:
            self.text += data

page = Cells()
page.feed(open(sys.argv[1], encoding="utf-8").read())
assert page.h1 == "Wyniki (standard plus): kolorów: 5, plansza: 8x8", page.h1
assert [row for row in page.rows if row] == [["1", "Łukasz Żółć", "312", "2"]], page.rows
PY
echo PASS
