#!/usr/bin/env bash
# Debian's own package checker on the packages in directory $1: any error or warning fails, and so
# does a note that the programs were built without Debian's hardening or stripped unlike Debian's.
set -euo pipefail
report=$(lintian --no-cfg --display-info --fail-on error,warning "$1"/*.deb) ||
    { echo "$report"; exit 1; }
[ -z "$report" ] || echo "$report"
for tag in hardening-no-bindnow hardening-no-fortify-functions binary-has-unneeded-section; do
    ! grep -qE ": $tag( |$)" <<<"$report" || { echo "lintian notes $tag"; exit 1; }
done
echo "lintian found no error, no warning and no note against the build"
