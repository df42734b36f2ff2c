#!/usr/bin/env bash
# The example service's sandbox, as systemd rates it from the file alone: at most 3.0 ("OK" or
# better) on its 0 (safe) to 10 (exposed) scale.
set -euo pipefail
unit=$1
limit=3.0

rating=$(systemd-analyze security --offline=true --no-pager "$unit" |
    sed -n 's/^→ Overall exposure level for .*: \([0-9.]*\) .*/\1/p')
[ -n "$rating" ] || { echo "no rating from systemd-analyze for $unit" >&2; exit 1; }
echo "exposure of $(basename "$unit"): $rating"
awk -v rating="$rating" -v limit="$limit" 'BEGIN { exit !(rating <= limit) }' || {
    echo "rated $rating, above $limit" >&2
    systemd-analyze security --offline=true --no-pager "$unit" | grep '✗' >&2
    exit 1
}
