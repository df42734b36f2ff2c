#!/usr/bin/env bash
# Runs the profile fuzzer (seconds, default 60), then the collector's mail fuzzer (seconds, default
# 30) and its replay of records (seconds, default 20), each for a bounded time from its committed
# corpus (the mail fuzzer's: the test mails and the mails it once failed on). New inputs go to a
# scratch copy; a crash leaves its input in build/fuzz/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
mail_seconds=${2:-30}
replay_seconds=${3:-20}
cmake --preset fuzz
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/mail-corpus" "$work/replay-corpus"
cp tests/fuzz/corpus/* "$work/corpus"/
cp tests/collector/messages/* tests/fuzz/mail-corpus/* "$work/mail-corpus"/
cp tests/fuzz/replay-corpus/* "$work/replay-corpus"/
TMPDIR=$work build/fuzz/tests/fuzz/profile_fuzz -max_total_time="$seconds" -max_len=4096 \
    -artifact_prefix=build/fuzz/ "$work/corpus"
TMPDIR=$work build/fuzz/tests/fuzz/mail_fuzz -max_total_time="$mail_seconds" -max_len=16384 \
    -dict=tests/fuzz/collector.dict -artifact_prefix=build/fuzz/ "$work/mail-corpus"
TMPDIR=$work build/fuzz/tests/fuzz/replay_fuzz -max_total_time="$replay_seconds" -max_len=4096 \
    -dict=tests/fuzz/collector.dict -artifact_prefix=build/fuzz/ "$work/replay-corpus"
