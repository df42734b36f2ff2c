#!/usr/bin/env bash
# From a clean clone: install what is missing, check the formatting of every C++ source, check
# every shell script with shellcheck and the C++ sources with clang-tidy, then build and run every
# test three ways — the profile, mail and replay fuzzers for a bounded time, the whole suite under
# AddressSanitizer and UndefinedBehaviorSanitizer (leaks fail too), and the whole suite in the
# optimised build with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh game tests

tools/check-format.sh
tools/check-shell.sh

cmake --preset release
tools/check-tidy.sh build/release

tools/fuzz.sh "${ZAMBROLA_FUZZ_SECONDS:-60}" "${ZAMBROLA_MAIL_FUZZ_SECONDS:-30}" \
    "${ZAMBROLA_REPLAY_FUZZ_SECONDS:-20}"

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

cmake --build --preset release
ctest --preset release
