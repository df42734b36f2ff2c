#!/usr/bin/env bash
# What a message may cost the collector: CPU seconds, peak memory and database growth of one
# `ingest` run over the costliest mail the limits let through, over an honest profile of ten
# finished games, and over a Maildir of five costliest mails from one sender and the honest one.
# Usage: bench/worst-mail.sh [BUILD_DIR]   (default: build/release; needs collector and worst_mails)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
collector=$build/collector/zambrola-collector
for program in "$collector" "$build/bench/worst_mails"; do
    [ -x "$program" ] || { echo "missing $program: build first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run over a fresh database: CPU, peak memory, database size and the run's closing line.
measure() {
    local label=$1 maildir=$2
    rm -f "$work/db" "$work/db-wal" "$work/db-shm"
    /usr/bin/time -f '%U %S %M' -o "$work/time" "$collector" ingest "$work/db" "$maildir" >"$work/out"
    read -r user system rss <"$work/time"
    local bytes=0 file
    for file in "$work/db" "$work/db-wal"; do
        [ -e "$file" ] && bytes=$((bytes + $(stat -c %s "$file")))
    done
    awk -v l="$label" -v u="$user" -v s="$system" -v r="$rss" -v b="$bytes" 'BEGIN {
        printf "%-34s CPU %6.2f s   peak RSS %6.1f MB   database %8.1f KB\n", l, u + s, r / 1024, b / 1024 }'
    echo "    $(tail -n 1 "$work/out")"
}

"$build/bench/worst_mails" "$work/empty" honest
rm "$work/empty/new/"*
"$build/bench/worst_mails" "$work/worst" worst 1
"$build/bench/worst_mails" "$work/honest" honest
"$build/bench/worst_mails" "$work/mixed" worst 5
"$build/bench/worst_mails" "$work/mixed" honest
echo "costliest mail: $(stat -c %s "$work/worst/new/"*) bytes"

measure "empty Maildir (the new database)" "$work/empty"
measure "one costliest mail" "$work/worst"
measure "honest profile, ten games" "$work/honest"
measure "five costliest + honest" "$work/mixed"
