#!/usr/bin/env bash
# Reading a 1 MB deflated member, on the same archive in the same run:
#   zip_read_inprocess  our reader (readWholeFile) against minizip's own read loop, both in one process
#                       (bench_resource_files), the median of interleaved repetitions
#   zip_read            whole programs: qtool zip against unzip -p, each run writing the member to
#                       /dev/null; the start-up of each (reading an empty member of the same archive)
#                       is printed beside it, since it weighs as much as the reading here
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD:-build}
runs=${ZIP_RUNS:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/archive"

# 1 MiB of template-like text, deflated by zip. awk cuts the last line itself: a reader that stops
# early (head -c) would end awk with SIGPIPE now and then, and pipefail would end this script.
awk 'BEGIN { srand(7); n = 0; while (n < 1048576) {
        line = sprintf("btnItem%d=GUIType:button, x:%d, y:%d, texture:icons\\item%d.gif\r\n",
                       int(rand() * 1000), int(rand() * 240), int(rand() * 320), int(rand() * 50));
        if (n + length(line) > 1048576) line = substr(line, 1, 1048576 - n)
        printf "%s", line; n += length(line) } }' >"$work/src/member.txt"
: >"$work/src/empty.txt"
# The archive lies in a folder of its own, so that no disk file can stand in for the member.
(cd "$work/src" && zip -q -9 ../archive/sample.zip member.txt empty.txt)
size=$(stat -c %s "$work/src/member.txt")

# Both as whole programs, each run reading the member and writing it to /dev/null.
# cmp reads all of its input even when it differs early (-s only hides the report), so qtool never
# meets a closed pipe here.
"$build/bin/qtool" zip "$work/archive/sample.zip" member.txt >"$work/member.out"
cmp -s "$work/member.out" "$work/src/member.txt" ||
    { echo "zip_read: qtool does not give the member's bytes" >&2; exit 1; }
# Alternating the two, so that a busy machine slows both alike. The empty member gives each program's
# start-up (exec, libraries, opening the archive) with next to no reading.
now_ns() { local t=${EPOCHREALTIME/[.,]/}; echo $((10#$t * 1000)); }
ours_ns=0 peer_ns=0 ours_start_ns=0 peer_start_ns=0
for ((i = 0; i < runs; i++)); do
    t0=$(now_ns)
    "$build/bin/qtool" zip "$work/archive/sample.zip" member.txt >/dev/null
    t1=$(now_ns)
    unzip -p "$work/archive/sample.zip" member.txt >/dev/null
    t2=$(now_ns)
    "$build/bin/qtool" zip "$work/archive/sample.zip" empty.txt >/dev/null
    t3=$(now_ns)
    unzip -p "$work/archive/sample.zip" empty.txt >/dev/null
    t4=$(now_ns)
    ours_ns=$((ours_ns + t1 - t0))
    peer_ns=$((peer_ns + t2 - t1))
    ours_start_ns=$((ours_start_ns + t3 - t2))
    peer_start_ns=$((peer_start_ns + t4 - t3))
done

# In process, without program start-up: the same work on both sides.
QUILLET_BENCH_ZIP="$work/archive/sample.zip" QUILLET_BENCH_MEMBER=member.txt \
    "$build/bin/bench_resource_files" --benchmark_min_time=0.2 --benchmark_repetitions=9 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null |
    awk -F, '
        /^"readWholeFileDeflated_median"/ { ours = $6 / 1e6 }
        /^"readMemberMinizip_median"/ { peer = $6 / 1e6 }
        END { printf "zip_read_inprocess ours=%.1f peer=%.1f unit=MB/s ratio=%.2f\n", ours, peer,
                     (peer > 0 ? ours / peer : 0) }'

awk -v s="$size" -v r="$runs" -v o="$ours_ns" -v p="$peer_ns" -v os="$ours_start_ns" -v ps="$peer_start_ns" 'BEGIN {
    ours = s * r / (o / 1e9) / 1e6; peer = s * r / (p / 1e9) / 1e6
    printf "zip_read ours=%.1f peer=%.1f unit=MB/s ratio=%.2f\n", ours, peer, ours / peer
    printf "zip_read start-up (an empty member): qtool %.2f ms, unzip %.2f ms\n", os / r / 1e6, ps / r / 1e6 > "/dev/stderr" }'
