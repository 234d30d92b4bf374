#!/usr/bin/env bash
# Prints search figures for a data directory (the 1,000,000-hotspot set): filter searches by each
# criterion, radius searches with their one-time loads, the one-time ranking, and the textbook
# algorithm for comparison. A directory without hotspots.txt is first filled with the benchmark set
# by scripts/make-bench-data.sh. Not part of CI.
set -euo pipefail
data=${1:?usage: bench-search.sh DATA_DIR [BUILD_DIR] [RUNS]}
build=${2:-build}
runs=${3:-7}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target bench_search generate_sample_data >/dev/null
if [[ ! -f "$data/hotspots.txt" ]]; then
    bash "$source_dir/scripts/make-bench-data.sh" "$build" "$data"
fi
data=$(cd "$data" && pwd)
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/tools/bench_search" "$data" "$runs"
