#!/bin/sh
# Generates the demo files, then times pig export (BMP and PNG, 4400 files) against cp -r of
# its result + one syncfs, and hog extract of 2000 entries against a PhysicsFS program.
#   bench/run_export_bench.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-11}
work=$(mktemp -d "${TMPDIR:-/tmp}/yaxbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/yaxtool" demo "$work/demo" --scale 400 >/dev/null
"$build/bin/export_bench" "$build/bin/yaxtool" "$work/demo/descent.pig" "$work" "$rounds" 2000
