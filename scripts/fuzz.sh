#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, then prints the
# executions per target and what was found.
# Usage: scripts/fuzz.sh [seconds-per-target] [jobs] [target...]
# Work files go to $FUZZ_WORK (default <build>/work); new corpus entries and crashes stay there.
# The clang build goes to $FUZZ_BUILD (default build-fuzz); $FUZZ_FLAGS adds libFuzzer flags.
# Each target's own flags (input size, time limit) are in fuzz/<target>.options. Besides the
# committed corpus, every target starts from the big hostile shapes that seed_shapes writes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=${2:-${JOBS:-$(nproc)}}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/*_fuzzer.cpp; do
        name=$(basename "$source" .cpp)
        targets+=("${name%_fuzzer}")
    done
fi

build=${FUZZ_BUILD:-build-fuzz}
work=${FUZZ_WORK:-$build/work}
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DARDENLO_FUZZ=ON -DARDENLO_UI=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]/%/_fuzzer}" seed_shapes >/dev/null
seeds=$(realpath -m "$work/seeds")
rm -rf "$seeds"
"$build/fuzz/seed_shapes" "$seeds"

# Each input writes small files: tmpfs keeps that cheap. A small quarantine keeps the workers'
# memory low while still catching use after free within recent allocations.
[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS=${ASAN_OPTIONS:-max_malloc_fill_size=0:quarantine_size_mb=32}
[ -x /usr/lib/llvm-14/bin/llvm-symbolizer ] && export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
status=0
printf '%-16s %12s %8s %10s %8s  %s\n' target executions seconds new-inputs crashes settings
for t in "${targets[@]}"; do
    options=$(grep -v '^#' "fuzz/$t.options" 2>/dev/null | xargs || true)
    dir=$(realpath -m "$work/$t")
    rm -rf "$dir/logs"
    mkdir -p "$dir/corpus" "$dir/crashes" "$dir/logs"
    start=$(date +%s)
    # Every job logs to fuzz-N.log in the current directory.
    (cd "$dir/logs" && "$OLDPWD/$build/fuzz/${t}_fuzzer" -jobs="$jobs" -workers="$jobs" \
        -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 $options ${FUZZ_FLAGS:-} \
        -artifact_prefix="$dir/crashes/" "$dir/corpus" "$OLDPWD/fuzz/corpus/$t" "$seeds/$t" \
        $([ -d "$OLDPWD/fuzz/regressions/$t" ] && echo "$OLDPWD/fuzz/regressions/$t") >/dev/null 2>&1) || true
    elapsed=$(( $(date +%s) - start ))
    execs=$(cat "$dir"/logs/fuzz-*.log 2>/dev/null | awk '/stat::number_of_executed_units/ {s += $2} END {print s + 0}')
    found=$(find "$dir/corpus" -type f | wc -l)
    crashes=$(find "$dir/crashes" -type f | wc -l)
    printf '%-16s %12s %8s %10s %8s  %s\n' "$t" "$execs" "$elapsed" "$found" "$crashes" "$options"
    if [ "$crashes" -gt 0 ]; then
        status=1
        find "$dir/crashes" -type f | sed 's/^/    /'
        grep -h -A3 -E "Invariant violated|ERROR: |runtime error" "$dir"/logs/fuzz-*.log | head -20 | sed 's/^/    /'
    fi
done
exit $status
