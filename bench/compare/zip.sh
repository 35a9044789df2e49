#!/usr/bin/env bash
# Reading a 1 MB deflated member: our whole-file reader (in process through bench_resource_files, and
# as a whole program through qtool zip) against unzip -p, on the same archive in the same run.
# Prints: zip_read ours=X peer=Y unit=MB/s ratio=R
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD:-build}
runs=${ZIP_RUNS:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/archive"

# 1 MiB of template-like text, deflated by zip.
awk 'BEGIN { srand(7); n = 0; while (n < 1048576) {
        line = sprintf("btnItem%d=GUIType:button, x:%d, y:%d, texture:icons\\item%d.gif\r\n",
                       int(rand() * 1000), int(rand() * 240), int(rand() * 320), int(rand() * 50));
        printf "%s", line; n += length(line) } }' | head -c 1048576 >"$work/src/member.txt"
# The archive lies in a folder of its own, so that no disk file can stand in for the member.
(cd "$work/src" && zip -q -9 ../archive/sample.zip member.txt)
size=$(stat -c %s "$work/src/member.txt")

# Both as whole programs, each run reading the member and writing it to /dev/null.
"$build/bin/qtool" zip "$work/archive/sample.zip" member.txt | cmp -s - "$work/src/member.txt" ||
    { echo "zip_read: qtool does not give the member's bytes" >&2; exit 1; }
# Alternating the two, so that a busy machine slows both alike.
ours_ns=0
peer_ns=0
now_ns() { local t=${EPOCHREALTIME/[.,]/}; echo $((10#$t * 1000)); }
for ((i = 0; i < runs; i++)); do
    t0=$(now_ns)
    "$build/bin/qtool" zip "$work/archive/sample.zip" member.txt >/dev/null
    t1=$(now_ns)
    unzip -p "$work/archive/sample.zip" member.txt >/dev/null
    t2=$(now_ns)
    ours_ns=$((ours_ns + t1 - t0))
    peer_ns=$((peer_ns + t2 - t1))
done
awk -v s="$size" -v r="$runs" -v o="$ours_ns" -v p="$peer_ns" 'BEGIN {
    ours = s * r / (o / 1e9) / 1e6; peer = s * r / (p / 1e9) / 1e6
    printf "zip_read ours=%.1f peer=%.1f unit=MB/s ratio=%.2f\n", ours, peer, ours / peer }'

# In process, without program start-up: the figure of readWholeFile itself (for information).
if [ -x "$build/bin/bench_resource_files" ]; then
    QUILLET_BENCH_ZIP="$work/archive/sample.zip" QUILLET_BENCH_MEMBER=member.txt \
        "$build/bin/bench_resource_files" --benchmark_format=csv 2>/dev/null |
        awk -F, '/readWholeFileDeflated/ { printf "zip_read in process: %.1f MB/s\n", $6 / 1e6 }' >&2
fi
