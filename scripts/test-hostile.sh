#!/usr/bin/env bash
# Hostile-input checks: the store tests, the window tests (on X11 and on Wayland) and the fuzz
# corpus replays in a g++ build with AddressSanitizer and UndefinedBehaviorSanitizer, then every
# fuzz target for a short bounded time with clang's libFuzzer.
# Usage: scripts/test-hostile.sh [seconds-per-fuzz-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${HOSTILE_FUZZ_SECONDS:-20}}
jobs=${JOBS:-$(nproc)}

echo "== Store and window tests, corpus replays with AddressSanitizer and UBSan (build-asan)"
cmake -S . -B build-asan -DARDENLO_SANITIZE=ON -DARDENLO_UI=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-asan -j "$jobs" >/dev/null
asan="strict_string_checks=1:suppressions=$PWD/scripts/asan-suppressions.txt"
windows='^(ui_tests|results_tests)(_wayland)?$'
(cd build-asan && env -u ARDENLO_SCRAMBLE_KEY ASAN_OPTIONS="detect_leaks=1:$asan" UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs" -E "$windows")
# The toolkit keeps much of what it allocates to the end of the process: no leak check here.
(cd build-asan && xvfb-run -a -s "-screen 0 1280x1024x24" env -u ARDENLO_SCRAMBLE_KEY NO_AT_BRIDGE=1 \
    ASAN_OPTIONS="detect_leaks=0:$asan" UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" -R "$windows")

echo "== Each fuzz target for ${seconds} s (build-fuzz)"
FUZZ_WORK="$PWD/build-fuzz/ci-work" bash scripts/fuzz.sh "$seconds" "$jobs"
