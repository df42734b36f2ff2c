#!/bin/sh
# Rebuilds every database of an earlier collector version from its SQL text, which holds the
# tables as that version created them. Run from anywhere; needs the sqlite3 shell.
set -eu
cd "$(dirname "$0")"
for sql in *.sql; do
    database="${sql%.sql}.sqlite"
    rm -f "$database"
    sqlite3 "$database" < "$sql"
    sqlite3 "$database" "VACUUM"
done
