#!/usr/bin/env bash
# Picture decoding and blits against their peers, in pixels per second (median of interleaved runs):
#   gif_decode       our GIF decoder into 32-bit frames / giflib's DGifSlurp plus palette expansion
#   jpeg_load_32/16  our JPEG load into a 32- or 16-bit image / a bare libjpeg loop writing its 4-byte
#                    B, G, R, X pixels straight into a fresh picture-sized buffer
#   jpeg_load_16_rgb565  our JPEG load into a 16-bit image / the bare loop with libjpeg-turbo writing
#                    RGB565 itself (the same output bytes)
#   copy_*           Image::copy / the platform drawing context's copy (opaque or colour-keyed)
#   stretch_*        Image::stretch / the platform's stretched copy (enlarging 320x240 to 800x600;
#                    shrinking 800x600 to 320x240, where ours also smooths and the platform does not)
set -euo pipefail
cd "$(dirname "$0")/../.."
bench=build/bin/bench_images
[ -x "$bench" ] || { echo "images: $bench is missing (build the release preset with -DQUILLET_BENCH=ON)" >&2; exit 1; }
csv=$("$bench" --benchmark_min_time=0.2 --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
      --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
rate() { # median items per second of one benchmark, in millions
    printf '%s\n' "$csv" | awk -F, -v name="\"$1_median\"" '$1 == name { printf "%.1f", $7 / 1e6 }'
}
line() { # NAME OURS PEER
    local ours peer
    ours=$(rate "$2")
    peer=$(rate "$3")
    awk -v n="$1" -v o="$ours" -v p="$peer" 'BEGIN { printf "%s ours=%s peer=%s unit=Mpixel/s ratio=%.2f\n", n, o, p, (p > 0 ? o / p : 0) }'
}
line gif_decode Gif/ours Gif/giflib
line jpeg_load_32 Jpeg/ours/32 Jpeg/libjpeg/4
line jpeg_load_16 Jpeg/ours/16 Jpeg/libjpeg/4
line jpeg_load_16_rgb565 Jpeg/ours/16 Jpeg/libjpeg/rgb565/2
line copy_16 Copy/ours/16/0 Copy/platform/16/0
line copy_32 Copy/ours/32/0 Copy/platform/32/0
line copy_keyed_16 Copy/ours/16/1 Copy/platform/16/1
line copy_keyed_32 Copy/ours/32/1 Copy/platform/32/1
line stretch_enlarge_16 Stretch/ours/16/0 Stretch/platform/16/0
line stretch_enlarge_32 Stretch/ours/32/0 Stretch/platform/32/0
line stretch_shrink_smoothed_16 Stretch/ours/16/1 Stretch/platform/16/1
line stretch_shrink_smoothed_32 Stretch/ours/32/1 Stretch/platform/32/1
