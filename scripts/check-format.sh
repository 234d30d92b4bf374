#!/usr/bin/env bash
# Fails when a C++ source of the project is not as clang-format leaves it; run
# `scripts/check-format.sh --fix` to format them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find store ui tests tools fuzz -name '*.cpp' -o -name '*.h')
if [ "${1:-}" = "--fix" ]; then
    "$format" -i "${sources[@]}"
    exit 0
fi
if ! "$format" --dry-run --Werror "${sources[@]}" 2>"${TMPDIR:-/tmp}/format-check.$$"; then
    grep -E '^[^ ].*: error:' "${TMPDIR:-/tmp}/format-check.$$" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
    rm -f "${TMPDIR:-/tmp}/format-check.$$"
    echo "run scripts/check-format.sh --fix"
    exit 1
fi
rm -f "${TMPDIR:-/tmp}/format-check.$$"
echo "${#sources[@]} sources formatted"
