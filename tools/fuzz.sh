#!/usr/bin/env bash
# Runs the profile fuzzer for a bounded time (seconds, default 60) from the committed corpus.
# New inputs go to a scratch copy; a crash leaves its input in build/fuzz/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
cmake --preset fuzz
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp tests/fuzz/corpus/* "$work/corpus"/
TMPDIR=$work build/fuzz/tests/fuzz/profile_fuzz -max_total_time="$seconds" -max_len=4096 \
    -artifact_prefix=build/fuzz/ "$work/corpus"
