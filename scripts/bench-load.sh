#!/usr/bin/env bash
# Prints load figures for a data directory (the 1,000,000-hotspot set from make-bench-data.sh):
# RUNS runs (default 5, each a fresh process) of the whole start-up load, of unscrambling and
# parsing alone, and of the centroid tables and the first postal radius search's store work; then
# the median of every figure.
set -euo pipefail
build=${1:?usage: bench-load.sh BUILD_DIR DATA_DIR [RUNS]}
data=${2:?usage: bench-load.sh BUILD_DIR DATA_DIR [RUNS]}
runs=${3:-5}
tool="$build/tools/bench_load"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for run in $(seq "$runs"); do
    echo "run $run"
    { "$tool" "$data"; "$tool" "$data" --parse-only; "$tool" "$data" --centroids; } | tee -a "$log" | sed 's/^/  /'
done
echo "medians of $runs runs"
# Every "name: number unit" figure and every "number MiB/s" or "peak +number MiB" within a line.
awk '
    function add(key, value) { if (!(key in count)) order[++keys] = key; values[key, ++count[key]] = value }
    {
        split($0, parts, ": ")
        name = parts[1]
        rest = substr($0, length(name) + 3)
        if (match(rest, /^[0-9.]+ s/)) add(name " (s)", substr(rest, 1, RLENGTH - 2))
        if (match(rest, /[0-9.]+ MiB\/s/)) add(name " (MiB/s)", substr(rest, RSTART, RLENGTH - 6))
        if (match(rest, /peak \+[0-9.]+ MiB/)) add(name " (peak + MiB)", substr(rest, RSTART + 6, RLENGTH - 10))
        if (match(rest, /^[0-9.]+ MiB \([0-9.]+ x/)) {
            split(substr(rest, RSTART, RLENGTH), m, " ")
            add(name " (MiB)", m[1]); add(name " (x the file)", substr(m[3], 2))
        }
    }
    END {
        for (k = 1; k <= keys; ++k) {
            key = order[k]; n = count[key]
            for (i = 1; i <= n; ++i) sorted[i] = values[key, i] + 0
            for (i = 2; i <= n; ++i) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; --j) {
                t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
            }
            median = n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
            printf "  %-45s %10.3f  (min %.3f, max %.3f)\n", key, median, sorted[1], sorted[n]
        }
    }' "$log"
