#!/usr/bin/env bash
# Our shape path (rasterise into a mask, paint the pixels ourselves, exact in both formats) against
# cairo filling and outlining the same polygon straight into the picture.
set -euo pipefail
cd "$(dirname "$0")/../.."
for bits in 16 32; do
    ./build/bin/bench_draw --benchmark_filter="^FilledPolygon(CairoDirect)?/$bits\$" \
        --benchmark_min_time=0.3 --benchmark_format=csv 2>/dev/null |
        awk -F, -v bits="$bits" '
            /^"FilledPolygon\// { ours = $3 }
            /^"FilledPolygonCairoDirect\// { peer = $3 }
            END { printf "draw_polygon_%s ours=%.0f peer=%.0f unit=ns ratio=%.2f\n", bits, ours, peer, peer / ours }'
done
