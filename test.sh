#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test, and runs every fuzz target
# briefly.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run build test
build=build-test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=ON -DVELTRANE_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
# Then a short run of every fuzz target; scripts/fuzz.sh SECONDS for long ones.
FUZZ_BUILD=build-test-fuzz scripts/fuzz.sh "${FUZZ_SECONDS:-15}"
