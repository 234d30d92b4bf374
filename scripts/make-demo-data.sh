#!/usr/bin/env bash
# Generates the demo data set (20,000 hotspots) into RUN_DIR unless it is already current.
#
# Usage: scripts/make-demo-data.sh BUILD_DIR RUN_DIR
# The data are regenerated when a data file is missing, when the generator or the place list is newer
# than the data, or when the set's settings or the scramble key in force changed. Only the nine data
# files and the stamp .sample-data-stamp are written; everything else in RUN_DIR is left alone.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR RUN_DIR" >&2
    exit 2
fi
build_dir=$1
run_dir=$2
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
generator=$build_dir/tools/generate_sample_data
places=$source_dir/tools/places/places.csv
hotspots=20000
seed=1

if [ ! -x "$generator" ]; then
    echo "$0: $generator not found; build the project first" >&2
    exit 1
fi

files=(hotspots.txt providers.txt location_types.txt countries.txt states.txt cities.txt
       distancezipctr.txt distancecityctr.txt distancestatectr.txt)
# The key itself stays out of the stamp; its digest tells a change.
key_digest=$(printf '%s' "${ARDENLO_SCRAMBLE_KEY:-default}" | sha256sum | cut -c1-16)
settings="hotspots=$hotspots seed=$seed key=$key_digest"
stamp=$run_dir/.sample-data-stamp

current() {
    [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$settings" ] || return 1
    for f in "${files[@]}"; do
        [ -f "$run_dir/$f" ] || return 1
        [ "$run_dir/$f" -nt "$generator" ] && [ "$run_dir/$f" -nt "$places" ] || return 1
    done
}

mkdir -p "$run_dir"
if current; then
    echo "Demo data in $run_dir are current."
    exit 0
fi

work=$(mktemp -d "$run_dir/.sample-data.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$generator" --out "$work" --hotspots "$hotspots" --seed "$seed" --places "$places"
for f in "${files[@]}"; do
    mv -f "$work/$f" "$run_dir/$f"
done
printf '%s\n' "$settings" > "$stamp"
echo "Demo data written to $run_dir."
