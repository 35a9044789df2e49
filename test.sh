#!/usr/bin/env bash
# Builds everything under the sanitizers and runs every test; then runs each fuzzer for a bounded
# time (FUZZ_SECONDS, default 20) when clang is available.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
# shellcheck disable=SC2086
need_packages $QUILLET_BUILD_PACKAGES $QUILLET_TEST_PACKAGES

jobs=$(nproc)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --preset asan -j "$jobs"

if command -v clang++ >/dev/null && ls fuzz/*.cpp >/dev/null 2>&1; then
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$jobs"
    tools/run-fuzzers.sh build-fuzz "${FUZZ_SECONDS:-20}"
fi
