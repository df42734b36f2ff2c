#!/usr/bin/env bash
# Fails, naming the lines, when a C++ source under version control differs from what the repo's
# .clang-format makes of it. Fix with: clang-format-14 -i <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror
