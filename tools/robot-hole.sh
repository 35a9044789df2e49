#!/bin/bash
# Measures a whole hole played by the robot, headless, with the optimised build: the process's CPU
# time, the frames it draws a second of CPU, and where the time goes (rendering, the ball's physics
# and the rest) from a perf profile. Also a soak: with --round the robot plays all nine holes.
#
#   tools/robot-hole.sh [--course NAME] [--players N] [--seed N] [--round]
#
# Needs build/bin/quillet (cmake --preset release && cmake --build --preset release) and perf.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
quillet=${QUILLET:-$here/build/bin/quillet}
course=north_links players=2 seed=3 round=0
while [ $# -gt 0 ]; do
    case $1 in
    --course) course=$2; shift 2 ;;
    --players) players=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --round) round=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[ -x "$quillet" ] || { echo "no $quillet: build the release preset first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/data" "$work/tmp"
export QUILLET_RUNTIME_DIR=$work/runtime QUILLET_DATA_DIR=$work/data TMPDIR=$work/tmp

zero="0;0;0;0;0;0;0;0;0"
argument="ARG:course=$course,hole=1"
for seat in 0 1 2 3; do
    if [ "$seat" -lt "$players" ]; then
        argument+=",CharacterSelected$seat=$((seat + 1)),PlayerName$seat=P$seat,PlayerScores$seat=$zero"
    else
        argument+=",CharacterSelected$seat=0,PlayerName$seat=dummy,PlayerScores$seat=$zero"
    fi
done

# Waits until the run's last process has gone. A page switch hands over from one process to the
# next, so the run is over only once none has been seen for a while.
wait_run() {
    local unseen=0
    while [ $unseen -lt 10 ]; do
        if pgrep -f -- "--events $work/" > /dev/null; then unseen=0; else unseen=$((unseen + 1)); fi
        sleep 0.2
    done
}

if [ "$round" = 1 ]; then
    start=$(date +%s)
    "$quillet" --headless --seed "$seed" --autoplay --autoplay-holes 9 --events "$work/round.txt" \
        --frames 400000 "$argument" > /dev/null 2> "$work/round-errors.txt" || true
    wait_run
    echo "round: $(grep -c '^finished' "$work/round.txt") holes finished in $(($(date +%s) - start)) s"
    grep '^holed' "$work/round.txt" | awk '{print $2, $3, $4}' | column -t
    exit 0
fi

# 1. The whole hole: the first process plays it and ends when the next hole's process takes over;
# its CPU time is the hole's.
hole=(--headless --seed "$seed" --autoplay --autoplay-holes 1 --frames 100000 "$argument")
/usr/bin/time -f "%U %S" -o "$work/cpu.txt" "$quillet" --events "$work/hole.txt" "${hole[@]}" \
    > /dev/null 2> "$work/errors.txt" || true
wait_run
read -r user system < <(tail -1 "$work/cpu.txt")
strikes=$(grep -c '^strike hole=1' "$work/hole.txt" || true)
echo "hole 1 of $course, $players players: $strikes strokes, CPU $user s user + $system s system"
# The same hole again under the profiler, without the processes that follow it.
perf record -q -F 999 -g --no-inherit -o "$work/perf.data" -- \
    "$quillet" --events "$work/hole2.txt" "${hole[@]}" > /dev/null 2>&1 || true
wait_run
cmp -s <(grep -v '^hole course=.* hole=2' "$work/hole.txt") <(grep -v '^hole course=.* hole=2' "$work/hole2.txt") ||
    echo "(the profiled run played differently)"

# 2. Frames a second of CPU: a run ended by its frame count.
frames=3000
/usr/bin/time -f "%U %S" -o "$work/cpu2.txt" \
    "$quillet" --headless --seed "$seed" --autoplay --events "$work/frames.txt" --frames $frames \
    "$argument" > /dev/null 2>&1 || true
read -r u2 s2 < <(tail -1 "$work/cpu2.txt")
awk -v f=$frames -v u="$u2" -v s="$s2" 'BEGIN { printf "%d frames in %.2f s of CPU: %.0f frames a second\n", f, u + s, f / (u + s) }'

# 3. Where the time goes, by the function each sample was taken in.
perf report -i "$work/perf.data" --no-children --sort symbol --stdio 2> /dev/null |
    awk '/^ +[0-9.]+%/ {
        share = $1; sub("%", "", share); name = $0
        if (name ~ /\<hb_|_hb_|pango|\<g_|\<Fc|glyph|utf8|unichar/)
            text += share
        else if (name ~ /Rasteri|RenderPipeline|Renderer|GroundSubdivision|Scene3D|SceneSprite|Sprite::|Image::|Backdrop|Texture|Chip3D|Group3D|Mesh|quillet::multiply|blend|cairo|pixman/)
            render += share
        else if (name ~ /copyToWindow|copyToBackBuffer|reduceTo565|showScreen|present|memmove|memcpy|memset/)
            present += share
        else if (name ~ /Ball::|CollisionGrid|HoleGround|groundProbe|groundScan|BallShadow|BallTrail/)
            physics += share
        else
            rest += share
    }
    END { printf "rendering %.1f%%, text of the panels %.1f%%, presenting and copying %.1f%%, ball physics %.1f%%, the rest %.1f%%\n", render, text, present, physics, rest }'
