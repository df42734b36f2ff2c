#!/usr/bin/env bash
# Runs clang-tidy with the repo's .clang-tidy over every C++ source of ours that build directory
# $1 compiles (its compile_commands.json), or only over the sources named after it, on all cores;
# any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$1
shift
if [ $# -eq 0 ]; then
    sources="^$PWD/(app|bench|collector|game|mail|res|storage|tests|tools|ui)/"
else
    # run-clang-tidy takes a regular expression: the named paths, each taken literally.
    sources="^$PWD/($(printf '%s\n' "$@" | sed 's/[][\.*^$()+?{}|]/\\&/g' | paste -sd '|'))\$"
fi
# The build's own compiler may be GCC, with warning options clang does not know.
run-clang-tidy-14 -p "$build" -j "$(nproc)" -quiet -extra-arg=-Wno-unknown-warning-option "$sources" >"$build/clang-tidy.log" 2>&1 ||
    { sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" |
          grep -v '^clang-tidy-14 \|^Suppressed \|^Use -header-filter\|warnings generated'; exit 1; }
echo "clang-tidy found nothing"
