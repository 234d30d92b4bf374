#!/usr/bin/env bash
# Fails when a text that the program passes through the catalog is missing from data/po/Corvana.po.
# Usage: scripts/check-catalog.sh
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The search run's progress messages stand in search/, marked for the catalog that the window reads.
xgettext --language=C++ --from-code=UTF-8 -k_ -kwxGetTranslation -kwxTRANSLATE -kCATALOG_TEXT -o "$work/program.pot" \
    "$source_dir"/ui/*.cpp "$source_dir"/search/*.cpp
# Texts of the catalog that no source uses yet only warn; the filter keeps the output short.
msgcmp --use-untranslated "$source_dir/data/po/Corvana.po" "$work/program.pot" 2> >(grep -v "this message is not used" >&2)
echo "every catalog text of the program is in Corvana.po"
