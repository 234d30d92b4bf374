#!/usr/bin/env bash
# Prints search figures for a data directory (the 1,000,000-hotspot set): filter searches by each
# criterion, radius searches with their one-time loads, the one-time ranking, and the textbook
# algorithm for comparison. A directory without hotspots.txt is first filled with synthetic data.
# Not part of CI.
set -euo pipefail
data=${1:?usage: bench-search.sh DATA_DIR [BUILD_DIR] [RUNS]}
build=${2:-build}
runs=${3:-7}
cmake -S "$(dirname "$0")/.." -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target bench_search hotspot_query >/dev/null
if [[ ! -f "$data/hotspots.txt" ]]; then
    "$build/tools/bench_search" --synthetic 1000000 "$data"
fi
data=$(cd "$data" && pwd)
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/tools/bench_search" "$data" "$runs"
