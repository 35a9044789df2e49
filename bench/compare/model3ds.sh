#!/usr/bin/env bash
# Our 3D Studio reader with the normals and bounds of every mesh, against lib3ds reading the same
# 20,000-face model from memory.
set -euo pipefail
cd "$(dirname "$0")/../.."
./build/bin/bench_model3ds --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null |
    awk -F, '
        /^"Ours"/ { ours = $3 }
        /^"Peer"/ { peer = $3 }
        END { printf "model3ds_load ours=%.3f peer=%.3f unit=ms ratio=%.2f\n", ours, peer, peer / ours }'
