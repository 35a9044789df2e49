#!/usr/bin/env bash
# Runs every side-by-side comparison with a peer and prints one line each:
#   NAME ours=X peer=Y unit=U ratio=R      (R above 1 means we are better)
# Each comparison is a script in bench/compare/ that builds on the optimised build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
# shellcheck disable=SC2086
need_packages $QUILLET_BUILD_PACKAGES $QUILLET_TEST_PACKAGES
cmake --preset release -DQUILLET_BENCH=ON >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
for script in bench/compare/*.sh; do
    [ -e "$script" ] || continue
    bash "$script"
done
