#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time each, side by side on every core, seeded from
# fuzz/seeds/NAME and from BUILD/fuzz-seeds/NAME (files the content generator or the tests wrote).
# Fails on any crash, hang, leak or sanitizer report. `run-fuzzers.sh BUILD SECONDS [JOBS]`.
set -euo pipefail
build=$1
seconds=$2
jobs=${3:-$(nproc)}

run_one() {
    local target=$1 seconds=$2 build=$3
    local name=${target##*/fuzz_}
    local corpus="$build/fuzz-corpus/$name"
    mkdir -p "$corpus"
    local seeds=()
    local d
    for d in "fuzz/seeds/$name" "$build/fuzz-seeds/$name"; do
        [ -d "$d" ] && seeds+=("$d")
    done
    local log="$build/fuzz-$name.log"
    if "$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$build/fuzz-$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
        echo "fuzz $name: clean for ${seconds}s ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" |
            awk '{print $2}') runs)" >"$log.result"
    else
        { echo "fuzz $name: FAILED, see $log"; tail -40 "$log"; } >"$log.result"
        return 1
    fi
}

targets=()
for target in "$build"/bin/fuzz_*; do
    [ -x "$target" ] && targets+=("$target")
done
rm -f "$build"/fuzz-*.log.result

running=0
for target in "${targets[@]}"; do
    run_one "$target" "$seconds" "$build" &
    running=$((running + 1))
    if [ $running -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait || true

passed=0
failed=0
for target in "${targets[@]}"; do
    result="$build/fuzz-${target##*/fuzz_}.log.result"
    if [ -f "$result" ] && head -1 "$result" | grep -q ': clean for'; then
        passed=$((passed + 1))
        cat "$result"
    else
        failed=$((failed + 1))
        if [ -f "$result" ]; then cat "$result" >&2; else echo "fuzz ${target##*/fuzz_}: gave no result" >&2; fi
    fi
done
echo "fuzzers: $passed clean, $failed failed (${seconds} s each, $jobs side by side)"
[ $failed -eq 0 ]
