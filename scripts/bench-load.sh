#!/usr/bin/env bash
# Prints load figures for a data directory (the 1,000,000-hotspot set from make-bench-data.sh):
# five runs each of the whole start-up load, of unscrambling and parsing alone, and of the three
# centroid tables (each run a fresh process).
set -euo pipefail
build=${1:?usage: bench-load.sh BUILD_DIR DATA_DIR}
data=${2:?usage: bench-load.sh BUILD_DIR DATA_DIR}
tool="$build/tools/bench_load"
for run in 1 2 3 4 5; do
    echo "run $run"
    "$tool" "$data" | sed 's/^/  /'
    "$tool" "$data" --parse-only | sed 's/^/  /'
    "$tool" "$data" --centroids | sed 's/^/  /'
done
