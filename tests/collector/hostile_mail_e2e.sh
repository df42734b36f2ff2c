#!/usr/bin/env bash
# A hostile mail in front of an honest one, both through Debian's mail server into a Maildir,
# inside a private network namespace with only loopback: the costliest message the limits let
# through arrives first, and a single `ingest` run still takes the honest profile after it, which
# `ranking` then shows, verified.
set -euo pipefail
collector=$1
worst_mails=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/mail-session.sh
source "$here/../e2e/mail-session.sh"
enter_private_network "$@"
# shellcheck source=tests/e2e/x-session.sh
source "$here/../e2e/x-session.sh"
on_cleanup stop_mail_server

start_mail_server

# The benchmark's own mails: the costliest one, then ten games of "standard plus" by Ala.
"$worst_mails" "$work/hostile" worst 1
"$worst_mails" "$work/honest" honest
send() {
    /usr/bin/python3 - "$smtp_port" "$1" "$2" <<'PY' || fail "the mail $2 was not sent"
import smtplib
import sys

port, sender, path = sys.argv[1:]
with open(path, "rb") as mail, smtplib.SMTP("127.0.0.1", int(port)) as smtp:
    smtp.sendmail(sender, ["zambrola-wyniki@example.org"], mail.read())
PY
}
send worst@example.net "$(echo "$work"/hostile/new/*)"
wait_for_mail 1
# Maildir names begin with the second of delivery: the next second keeps the hostile one first.
sleep 1.1
send ala@example.net "$(echo "$work"/honest/new/*)"
wait_for_mail 2
first=$(find "$maildir/new" -type f -printf '%f\n' | sort | head -n 1)
grep -q '^From: <worst@example.net>' "$maildir/new/$first" ||
    fail "the hostile mail was not delivered first"

"$collector" ingest "$work/db.sqlite" "$maildir" >"$work/ingest.txt"
tail -n 1 "$work/ingest.txt" |
    grep -qx 'wiadomości: 2, przyjęte: 2, już znane: 0, odrzucone: 0, pominięte: 0, odłożone: 0, czekają: 0' ||
    fail "ingest: $(tail -n 5 "$work/ingest.txt")"
[ -z "$(ls "$maildir/new")" ] || fail "messages stayed in new/: $(ls "$maildir/new")"
# Its 19,000-odd unverified scores are tallied, a row per combination: the database and its log
# stay near an empty one's size (about 84 KB), where a row a score took 2.7 MB.
bytes=$(find "$work" -maxdepth 1 -name 'db.sqlite*' -printf '%s\n' | awk '{ s += $1 } END { print s }')
[ "$bytes" -lt $((256 * 1024)) ] || fail "the database grew to $bytes bytes"

# Only the honest player's scores are verified: the ranking shows them alone.
"$collector" ranking "$work/db.sqlite" >"$work/ranking.txt"
expected=$'Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 282, gier: 10'
[ "$(cat "$work/ranking.txt")" = "$expected" ] || fail "ranking: $(cat "$work/ranking.txt")"
echo PASS
