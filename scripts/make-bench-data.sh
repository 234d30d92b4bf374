#!/usr/bin/env bash
# Generates the benchmark data set (1,000,000 hotspots) into OUT_DIR; not part of the tests.
#
# Usage: scripts/make-bench-data.sh BUILD_DIR OUT_DIR
# Takes some seconds and writes a few hundred MB. Prints the generator's counts and phase times and the
# total size.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
build_dir=$1
out_dir=$2
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
generator=$build_dir/tools/generate_sample_data

if [ ! -x "$generator" ]; then
    echo "$0: $generator not found; build the project first" >&2
    exit 1
fi

# Large buffers on huge pages: page faults dominate the run otherwise.
GLIBC_TUNABLES=glibc.malloc.hugetlb=1 "$generator" --out "$out_dir" --hotspots 1000000 --seed 1 \
    --places "$source_dir/tools/places/places.csv"
du -sh "$out_dir"
