#!/bin/sh
# Generates the demo files (their main PIG is cut into the HOG entries), then times hog create
# against cat + fsync at two sizes (hog extract: run_export_bench.sh).
#   bench/run_hog_bench.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/yaxbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/yaxtool" demo "$work/demo" --scale 400
"$build/bin/hog_bench" "$build/bin/yaxtool" "$work/demo/descent.pig" "$work" "$rounds" 1000 16000
