#!/usr/bin/env bash
# From a clean clone: install what is missing, check the formatting of every C++ source, check
# every shell script with shellcheck and the C++ sources with clang-tidy, then build and run every
# test three ways — the profile, mail and replay fuzzers for a bounded time, the whole suite under
# AddressSanitizer and UndefinedBehaviorSanitizer (leaks fail too), and the whole suite in the
# optimised build with warnings as errors, whose tests must each carry one label that has a test
# preset.
#
# With --quick, a faster check of one's work while changing the code: the same checks of the
# formatting and the shell scripts, clang-tidy over the C++ sources changed since the main branch
# only, the optimised build, and only its unit and window tests.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
if [ $# -eq 1 ] && [ "$1" = --quick ]; then
    quick=true
elif [ $# -ne 0 ]; then
    echo "usage: $0 [--quick]" >&2
    exit 2
fi

# The .cpp files added or changed since the main branch, committed or not, with the source of
# every changed header; clang-tidy checks a header through the sources that include it.
changed_sources() {
    local main base
    main=$(git rev-parse --verify -q main || git rev-parse --verify -q origin/main) ||
        { echo "no main branch to compare with" >&2; return 1; }
    base=$(git merge-base "$main" HEAD)
    { git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
      git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } |
        sed 's/\.h$/.cpp/' | sort -u |
        while read -r file; do [ ! -f "$file" ] || echo "$file"; done
}

tools/install-deps.sh game tests

tools/check-format.sh
tools/check-shell.sh

cmake --preset release

if $quick; then
    changed=$(changed_sources)
    if [ -z "$changed" ]; then
        echo "no C++ source changed since the main branch: clang-tidy left out"
    else
        mapfile -t changed_list <<<"$changed"
        tools/check-tidy.sh build/release "${changed_list[@]}"
    fi
    cmake --build --preset release
    tools/check-labels.sh build/release
    ctest --preset unit
    ctest --preset window
    exit 0
fi

tools/check-tidy.sh build/release

tools/fuzz.sh "${ZAMBROLA_FUZZ_SECONDS:-60}" "${ZAMBROLA_MAIL_FUZZ_SECONDS:-30}" \
    "${ZAMBROLA_REPLAY_FUZZ_SECONDS:-20}"

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

cmake --build --preset release
tools/check-labels.sh build/release
ctest --preset release
