#!/usr/bin/env bash
# Hostile-input checks: the store tests and the fuzz corpus replays in a g++ build with
# AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target for a short bounded
# time with clang's libFuzzer. Usage: scripts/test-hostile.sh [seconds-per-fuzz-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${HOSTILE_FUZZ_SECONDS:-20}}
jobs=${JOBS:-$(nproc)}

echo "== Store tests and corpus replays with AddressSanitizer and UBSan (build-asan)"
cmake -S . -B build-asan -DARDENLO_SANITIZE=ON -DARDENLO_UI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-asan -j "$jobs" >/dev/null
(cd build-asan && env -u ARDENLO_SCRAMBLE_KEY ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs")

echo "== Each fuzz target for ${seconds} s (build-fuzz)"
FUZZ_WORK="$PWD/build-fuzz/ci-work" bash scripts/fuzz.sh "$seconds" "$jobs"
