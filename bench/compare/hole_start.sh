#!/usr/bin/env bash
# Process start to the first presented frame of a hole, headless (the median of 10 runs of quillet with
# a new-hole argument, to the hole's own first picture), against a minimal SDL2 program that opens a 240 x 320 window with audio and
# presents one frame, run in the same script on SDL's offscreen and dummy drivers. Both print the time
# of their first frame measured from the wall clock this script reads just before starting them.
# Then the share of the hole's load spent in each of its 25 steps, from `qtool hole --steps`.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD:-build}
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLET_RUNTIME_DIR=$work/runtime QUILLET_DATA_DIR=$work/data
mkdir -p "$QUILLET_RUNTIME_DIR" "$QUILLET_DATA_DIR"

# shellcheck disable=SC2046
cc -O2 -o "$work/peer" bench/peers/minimal_sdl.c $(pkg-config --cflags --libs sdl2)

# The median of 10 runs of the time the program reports for its first frame (quillet: of the hole).
first_frame_ms() {
    local times=()
    for _ in $(seq 10); do
        times+=($(QUILLET_LAUNCHED_AT_NS=$(date +%s%N) "$@" 2>&1 >/dev/null |
                  sed -n 's/^\(first frame\|hole shown\) after \([0-9.]*\) ms$/\2/p' | tail -1))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 5p
}

round="ARG:course=willow_park,hole=1"
for seat in 0 1 2 3; do
    if [ "$seat" = 0 ]; then c=1 n=Ann; else c=0 n=dummy; fi
    round+=",CharacterSelected$seat=$c,PlayerName$seat=$n,PlayerScores$seat=0;0;0;0;0;0;0;0;0"
done
ours=$(first_frame_ms "$bin/quillet" --headless --frames 1 "$round")
peer=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy first_frame_ms "$work/peer")
awk -v o="$ours" -v p="$peer" 'BEGIN { printf "hole_first_frame_headless ours=%s peer=%s unit=ms ratio=%.2f\n", o, p, p / o }'

"$bin/qtool" hole willow_park 1 --steps 2>/dev/null |
    awk '/^step/ { ms[$2] = $3; total += $3 }
         END { for (i = 1; i <= 25; i++) printf "hole_load_step_%d ms=%.3f share=%.1f%%\n", i, ms[i], 100 * ms[i] / total }'
