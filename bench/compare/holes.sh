#!/usr/bin/env bash
# The game's own holes: every hole of every generated course drawn from its tee by our renderer and by
# llvmpipe through OSMesa in the calling thread (LP_NUM_THREADS=0), the same meshes, textures, light
# and fog (bench/holes.cpp). One line per course: the median milliseconds of a frame over its holes
# on each side, and the median over its holes of each hole's ratio (peer time / our time).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLET_RUNTIME_DIR=$work/runtime QUILLET_DATA_DIR=$work/data
mkdir -p "$QUILLET_RUNTIME_DIR" "$QUILLET_DATA_DIR"
LP_NUM_THREADS=0 GALLIUM_DRIVER=llvmpipe "$build/bin/bench_holes" 2>/dev/null | python3 -c '
import statistics, sys
courses = {}
for line in sys.stdin:
    words = line.split()
    if len(words) < 5 or words[0] != "hole":
        continue
    values = dict(w.split("=", 1) for w in words[3:])
    courses.setdefault(words[1], []).append((float(values["ours"]), float(values["peer"])))
for course, holes in sorted(courses.items()):
    ours = statistics.median(o for o, _ in holes)
    peer = statistics.median(p for _, p in holes)
    ratio = statistics.median(p / o for o, p in holes)
    print(f"holes_llvmpipe_{course} ours={ours:.3f} peer={peer:.3f} unit=ms ratio={ratio:.2f}")
'
