#!/usr/bin/env bash
# Runs shellcheck over every shell script of ours, following the files they source (each names
# its file with a `# shellcheck source=` line, relative to the repository's root); any warning or
# error fails.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files -z -- 'tools/*.sh' 'tests/*.sh' 'bench/*.sh' .ci/run |
    xargs -0 shellcheck --external-sources --severity=warning
echo "shellcheck found nothing"
