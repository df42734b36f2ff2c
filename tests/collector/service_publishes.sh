#!/usr/bin/env bash
# The example service publishes the ranking whatever its ingest run ended with. Its commands run
# as systemd runs a oneshot service's: ExecStart= in order, up to the first that fails (unless it
# is prefixed "-"), then ExecStopPost= whatever happened; with the real collector, the unit's
# paths moved into a scratch folder, and an ingest that fails because new/ cannot be read.
set -euo pipefail
unit=$1
collector=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$*" >&2
    exit 1
}

# The unit's lines of one kind, with the scratch paths and this build's collector.
lines() {
    sed -n "s/^$1=//p" "$unit" |
        sed -e "s|/var/lib/zambrola-collector|$work/state|g" -e "s|/var/www/html/zambrola|$work/www|g" \
            -e "s|zambrola-collector |$collector |"
}

# The paths the commands name, from the unit's Environment= lines.
while IFS='=' read -r name value; do export "$name=$value"; done < <(lines Environment)

run_unit() {
    local command status=0
    while read -r command; do
        if [[ $command == -* ]]; then
            eval "${command#-}" || true
        else
            eval "$command" || { status=$? && break; }
        fi
    done < <(lines ExecStart)
    while read -r command; do eval "${command#-}" || true; done < <(lines ExecStopPost)
    return "$status"
}

mkdir -p "$work/state/Maildir/cur" "$work/state/Maildir/tmp" "$work/state/Maildir/new"
run_unit >/dev/null || fail "the service failed on an empty Maildir"
[ -f "$work/www/index.html" ] || fail "an ingest that succeeded published nothing"
rm -r "$work/www" "$work/state/Maildir/new"
status=0
run_unit >"$work/out" 2>&1 || status=$?
[ "$status" != 0 ] || fail "an ingest that could not read new/ was not reported as failed"
[ -f "$work/www/index.html" ] || fail "an ingest that failed kept the ranking from being published"
echo "the ranking is published after an ingest that failed"
