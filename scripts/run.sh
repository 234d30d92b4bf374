#!/usr/bin/env bash
# Lays the program's own files (pictures, pages, catalog) into a data directory and starts the
# program there. Usage: scripts/run.sh BUILD_DIR RUN_DIR
set -euo pipefail

build_dir=$(realpath "${1:?usage: run.sh BUILD_DIR RUN_DIR}")
run_dir=${2:?usage: run.sh BUILD_DIR RUN_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty); Ardenlo is a desktop program." >&2
    echo "run.sh: start it from a graphical session, or under xvfb-run for a headless test." >&2
    exit 2
fi

bash "$source_dir/scripts/install-program-files.sh" "$build_dir" "$run_dir"
cd "$run_dir"
exec "$build_dir/ui/ardenlo"
