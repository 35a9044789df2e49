#!/usr/bin/env bash
# Our renderer against Mesa's software rasterizers drawing the same terrain through OSMesa, single
# thread: llvmpipe with LP_NUM_THREADS=0, and softpipe. Frames per second, the best of three runs of
# each program, so that a busy machine disturbs the ratio less; ratio = ours / peer.
set -euo pipefail
cd "$(dirname "$0")/../.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
./build/bin/bench_renderer --benchmark_min_time=0.5 --benchmark_repetitions=3 --benchmark_format=json >"$tmp/ours.json" 2>/dev/null
LP_NUM_THREADS=0 GALLIUM_DRIVER=llvmpipe ./build/bin/bench_renderer_osmesa --benchmark_min_time=0.5 --benchmark_repetitions=3 \
    --benchmark_format=json >"$tmp/llvmpipe.json" 2>/dev/null
GALLIUM_DRIVER=softpipe ./build/bin/bench_renderer_osmesa --benchmark_min_time=0.5 --benchmark_repetitions=3 \
    --benchmark_format=json >"$tmp/softpipe.json" 2>/dev/null
python3 - "$tmp" <<'PY'
import json, sys
folder = sys.argv[1]
def fps(name):
    runs = json.load(open(f"{folder}/{name}.json"))["benchmarks"]
    best = {}
    for r in runs:
        if "fps" in r and r.get("run_type", "iteration") == "iteration":
            key = r["name"].split("/", 1)[1]
            best[key] = max(best.get(key, 0.0), r["fps"])
    return best
ours = fps("ours")
for peer in ("llvmpipe", "softpipe"):
    theirs = fps(peer)
    for key, value in ours.items():
        if key in theirs:
            w, h, bits = key.split("/")[:3]
            print(f"renderer_{peer}_{w}x{h}_{bits} ours={value:.1f} peer={theirs[key]:.1f} unit=fps "
                  f"ratio={value / theirs[key]:.2f}")
PY
