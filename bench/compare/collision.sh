#!/usr/bin/env bash
# Ground probes through the game's grid against a probe that tests every triangle of the same
# 20,000-triangle hole, in one run; the grid's build time is printed beside them.
set -euo pipefail
cd "$(dirname "$0")/../.."
./build/bin/bench_collision --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null |
    awk -F, '
        /^"GroundProbe\/0"/ { ours = $7 }
        /^"GroundProbe\/1"/ { paths = $7 }
        /^"GroundProbeEveryTriangle"/ { peer = $7 }
        /^"BuildGrid"/ { build = $3 }
        END {
            printf "collision_probe ours=%.0f peer=%.0f unit=probes/s ratio=%.1f\n", ours, peer, ours / peer
            # No peer builds a grid, and the peer does not care where the points lie: these two go
            # beside the line, for the reader.
            printf "collision_build %.2f ms (goal: under 10)\n", build > "/dev/stderr"
            printf "collision_probe_along_paths %.0f probes/s\n", paths > "/dev/stderr"
        }'
