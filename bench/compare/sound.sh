#!/usr/bin/env bash
# Sound: MS ADPCM decoding against libsndfile on the same file (bytes of file per second), and the
# mixer's share of one core for a second of audio with 16 effect voices and the music voice, against
# the 2 % we allow it (given as the peer value).
set -euo pipefail
cd "$(dirname "$0")/../.."
json=$(build/bin/bench_sound --benchmark_format=json --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null)
python3 - "$json" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.loads(sys.argv[1])["benchmarks"] if b.get("aggregate_name") == "median"}
ours = runs["BM_AdpcmDecodeOurs"]["bytes_per_second"] / 1e6
peer = runs["BM_AdpcmDecodeLibsndfile"]["bytes_per_second"] / 1e6
print(f"sound_adpcm_decode ours={ours:.1f} peer={peer:.1f} unit=MB/s ratio={ours / peer:.2f}")
mix = runs["BM_MixerOneSecond"]
seconds = mix["cpu_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[mix["time_unit"]]
share = seconds * 100.0
print(f"sound_mixer_16_voices_music ours={share:.3f} peer=2.0 unit=percent_of_core_goal ratio={2.0 / share:.2f}")
PY
