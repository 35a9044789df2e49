#!/usr/bin/env bash
# Builds the game (optimised) and starts it; every argument goes to build/bin/quillet.
# `./play.sh --headless ...` runs it without a display.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
# shellcheck disable=SC2086
need_packages $QUILLET_BUILD_PACKAGES
cmake --preset release >/dev/null
if ! cmake --build --preset release -j "$(nproc)" >build/build.log 2>&1; then
    grep -E -A5 "error|Error" build/build.log | head -60 >&2
    echo "build failed; the whole log is build/build.log" >&2
    exit 1
fi
exec build/bin/quillet "$@"
