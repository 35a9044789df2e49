#!/usr/bin/env bash
# Builds everything under the sanitizers and runs every test; then runs each fuzzer for a bounded
# time (FUZZ_SECONDS, default 20), side by side on every core, when clang is available. Ends with one
# summary of the tests and the fuzzers.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
# shellcheck disable=SC2086
need_packages $QUILLET_BUILD_PACKAGES $QUILLET_TEST_PACKAGES
check_writable_tree

jobs=$(nproc)
build_preset() {
    local preset=$1 log=$2
    shift 2
    configure_preset "$preset"
    mkdir -p "$(dirname "$log")"
    set +e
    cmake --build --preset "$preset" -j "$jobs" "$@" 2>&1 | tools/build-progress.sh "$log"
    local status=${PIPESTATUS[0]}
    set -e
    if [ "$status" -ne 0 ]; then
        grep -E -B2 -A8 "error|Error" "$log" | head -80 >&2
        echo "the $preset build failed; the whole log is $log" >&2
        exit 1
    fi
}

build_preset asan build-asan/build.log
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
set +e
ctest --preset asan -j "$jobs" 2>&1 | tee build-asan/ctest.log
test_status=${PIPESTATUS[0]}
set -e
tests_line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' build-asan/ctest.log | tail -1)
total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$tests_line")
failed=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$tests_line")
total=${total:-0}
failed=${failed:-0}
[ "$test_status" -ne 0 ] && [ "$failed" -eq 0 ] && failed=1

fuzz_line="fuzzers: not run (clang is missing)"
fuzz_status=0
if [ "$test_status" -ne 0 ]; then
    fuzz_line="fuzzers: not run, the tests failed"
elif command -v clang++ >/dev/null && ls fuzz/*.cpp >/dev/null 2>&1; then
    # Only the fuzz targets (and the libraries they link) and the resources the page fuzzer opens: the
    # program, qtool and the previews are the sanitizer build's.
    fuzz_targets=(content gui_resources)
    for src in fuzz/*.cpp; do
        name=${src##*/}
        fuzz_targets+=("fuzz_${name%.cpp}")
    done
    build_preset fuzz build-fuzz/build.log --target "${fuzz_targets[@]}"
    set +e
    tools/run-fuzzers.sh build-fuzz "${FUZZ_SECONDS:-20}" | tee build-fuzz/fuzzers.log
    fuzz_status=${PIPESTATUS[0]}
    set -e
    fuzz_line=$(grep '^fuzzers:' build-fuzz/fuzzers.log | tail -1)
fi

echo
echo "== summary =="
echo "$fuzz_line"
echo "tests: $((total - failed)) passed, $failed failed"
[ "$test_status" -eq 0 ] && [ "$fuzz_status" -eq 0 ]
