#!/usr/bin/env bash
# Debian's own package checker on the package in directory $1: any error or warning fails.
set -euo pipefail
lintian --no-cfg --fail-on error,warning "$1"/*.deb
echo "lintian found no error and no warning"
