#!/usr/bin/env bash
# Copies the program's own files next to the data: header.xpm, empower.xpm, html/ and Corvana.mo.
# Usage: scripts/install-program-files.sh BUILD_DIR RUN_DIR
set -euo pipefail

build_dir=${1:?usage: install-program-files.sh BUILD_DIR RUN_DIR}
run_dir=${2:?usage: install-program-files.sh BUILD_DIR RUN_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$run_dir/html"
cp "$source_dir/data/images/header.xpm" "$source_dir/data/images/empower.xpm" "$run_dir/"
cp "$source_dir/data/html/index.htm" "$source_dir/data/html/promo.htm" "$run_dir/html/"
cp "$build_dir/Corvana.mo" "$run_dir/"
