#!/usr/bin/env bash
# Start-up against the floor: a minimal SDL2 program (bench/peers/minimal_sdl.c) run in the same
# script, interleaved with ours, the median of 21 runs each:
#   startup_vs_sdl             headless, process start to exit: quillet --headless --frames 1 against
#                              the minimal program on SDL's dummy video and audio drivers (the
#                              offscreen video driver brings up EGL, which no headless run needs)
#   page_switch_vs_sdl         headless, a tap that switches page (a second into the run, when the
#                              page has settled), from the stylus going down to the new page's first
#                              frame, against the minimal program's start to its first frame
#   first_frame_window_vs_sdl  in a window under Xvfb, start to the first frame shown, against the
#                              minimal program in the same window system
# Ratios are peer over ours: above 1, we are faster than the floor.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD:-build}
bin=$build/bin
runs=21
middle=11
work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export QUILLET_RUNTIME_DIR=$work/runtime QUILLET_DATA_DIR=$work/data
mkdir -p "$QUILLET_RUNTIME_DIR" "$QUILLET_DATA_DIR"
# shellcheck disable=SC2046
cc -O2 -o "$work/peer" bench/peers/minimal_sdl.c $(pkg-config --cflags --libs sdl2)
printf 'at 1000 tap 120 160\nprocess 2\nat 0 quit\n' >"$work/switch.txt"

now_us() { echo "${EPOCHREALTIME/[.,]/}"; }
median() { sort -n | sed -n "${middle}p"; }
# Milliseconds from start to exit of one run of the command.
run_ms() {
    local t0 t1
    t0=$(now_us)
    "$@" >/dev/null 2>&1
    t1=$(now_us)
    awk -v d=$((t1 - t0)) 'BEGIN { printf "%.2f\n", d / 1000 }'
}
# The times of the first frames the processes of one run report, one per line, in order.
frames_ms() {
    QUILLET_LAUNCHED_AT_NS=$(date +%s%N) "$@" 2>&1 >/dev/null | sed -n 's/^first frame after \([0-9.]*\) ms$/\1/p'
}
# From the stylus going down to the next first frame.
switch_ms() {
    QUILLET_LAUNCHED_AT_NS=$(date +%s%N) "$@" 2>&1 >/dev/null |
        awk '/^stylus down after/ { down = $4 } /^first frame after/ && down != "" { printf "%.2f\n", $4 - down; exit }'
}
line() { # NAME OURS PEER
    awk -v n="$1" -v o="$2" -v p="$3" 'BEGIN { printf "%s ours=%s peer=%s unit=ms ratio=%.2f\n", n, o, p, p / o }'
}

ours=() peer=() switch=() peerFrame=()
for ((i = 0; i < runs; i++)); do
    ours+=("$(run_ms "$bin/quillet" --headless --frames 1)")
    peer+=("$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy run_ms "$work/peer")")
    switch+=("$(switch_ms "$bin/quillet" --headless --script "$work/switch.txt")")
    peerFrame+=("$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy frames_ms "$work/peer")")
done
line startup_vs_sdl "$(printf '%s\n' "${ours[@]}" | median)" "$(printf '%s\n' "${peer[@]}" | median)"
line page_switch_vs_sdl "$(printf '%s\n' "${switch[@]}" | median)" "$(printf '%s\n' "${peerFrame[@]}" | median)"

if command -v Xvfb >/dev/null; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    ours=() peer=()
    for ((i = 0; i < runs; i++)); do
        ours+=("$(DISPLAY=$display SDL_AUDIODRIVER=dummy frames_ms "$bin/quillet" --frames 1 | head -n 1)")
        peer+=("$(DISPLAY=$display SDL_AUDIODRIVER=dummy frames_ms "$work/peer")")
    done
    line first_frame_window_vs_sdl "$(printf '%s\n' "${ours[@]}" | median)" "$(printf '%s\n' "${peer[@]}" | median)"
fi
