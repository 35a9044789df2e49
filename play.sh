#!/usr/bin/env bash
# Builds the game (optimised) and starts it; every argument goes to build/bin/quillet.
# `./play.sh --headless ...` runs it without a display.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
# shellcheck disable=SC2086
need_packages $QUILLET_BUILD_PACKAGES
check_writable_tree
configure_preset release
set +e
cmake --build --preset release -j "$(nproc)" 2>&1 | tools/build-progress.sh build/build.log
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
    grep -E -A5 "error|Error" build/build.log | head -60 >&2
    echo "build failed; the whole log is build/build.log" >&2
    exit 1
fi
exec build/bin/quillet "$@"
