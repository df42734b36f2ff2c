#!/usr/bin/env bash
# Runs clang-tidy with the repo's .clang-tidy over every C++ source of ours that build directory
# $1 compiles (its compile_commands.json), on all cores; any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$1
sources="^$PWD/(app|bench|collector|game|mail|res|storage|tests|tools|ui)/"
run-clang-tidy-14 -p "$build" -j "$(nproc)" -quiet "$sources" >"$build/clang-tidy.log" 2>&1 ||
    { sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" |
          grep -v '^clang-tidy-14 \|^Suppressed \|^Use -header-filter\|warnings generated'; exit 1; }
echo "clang-tidy found nothing"
