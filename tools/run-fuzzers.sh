#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time each, seeded from fuzz/seeds/NAME and from
# BUILD/fuzz-seeds/NAME (files the content generator or the tests wrote). Fails on any crash, hang,
# leak or sanitizer report.
set -euo pipefail
build=$1
seconds=$2
status=0
passed=0
failed=0
for target in "$build"/bin/fuzz_*; do
    [ -x "$target" ] || continue
    name=${target##*/fuzz_}
    corpus="$build/fuzz-corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    for d in "fuzz/seeds/$name" "$build/fuzz-seeds/$name"; do
        [ -d "$d" ] && seeds+=("$d")
    done
    log="$build/fuzz-$name.log"
    if "$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$build/fuzz-$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
        passed=$((passed + 1))
        echo "fuzz $name: clean for ${seconds}s ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}') runs)"
    else
        echo "fuzz $name: FAILED, see $log" >&2
        tail -40 "$log" >&2
        status=1
        failed=$((failed + 1))
    fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
