#!/usr/bin/env bash
# Process start to first presented frame, the median of 20 runs of `quillet --frames 1`, headless and
# in a window under Xvfb: the program prints when its first frame is shown, measured from the wall
# clock this script reads just before starting it. The whole run (start, first frame, close, exit) is
# reported beside it. There is no peer program to start, so the reference is the goal of 30 ms:
# ratio = 30 / ours, above 1 means faster than the goal.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/bin/quillet
runtime=$(mktemp -d)
export QUILLET_RUNTIME_DIR=$runtime

first_frame_ms() {
    local times=()
    for _ in $(seq 20); do
        times+=($(QUILLET_LAUNCHED_AT_NS=$(date +%s%N) "$@" 2>&1 >/dev/null |
                  sed -n 's/^first frame after \([0-9.]*\) ms$/\1/p'))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 10p
}

median_ms() {
    local times=()
    for _ in $(seq 20); do
        local t0 t1
        t0=$(date +%s%N)
        "$@" >/dev/null 2>&1
        t1=$(date +%s%N)
        times+=($(( (t1 - t0) / 1000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 10p | awk '{ printf "%.1f", $1 / 1000 }'
}

report() {
    awk -v n="$1" -v v="$2" 'BEGIN { printf "%s ours=%s peer=30 unit=ms ratio=%.2f\n", n, v, 30 / v }'
}

report first_frame_headless "$(first_frame_ms "$bin" --headless --frames 1)"
report startup_to_exit_headless "$(median_ms "$bin" --headless --frames 1)"

if command -v Xvfb >/dev/null; then
    display=:$(( 90 + RANDOM % 100 ))
    Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    report first_frame_sdl_xvfb "$(DISPLAY=$display SDL_AUDIODRIVER=dummy first_frame_ms "$bin" --frames 1)"
    report startup_to_exit_sdl_xvfb "$(DISPLAY=$display SDL_AUDIODRIVER=dummy median_ms "$bin" --frames 1)"
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
fi
rm -rf "$runtime"
