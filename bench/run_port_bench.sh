#!/bin/sh
# Generates the demo files at full size, then times the export of a 1000-image patch for the 30
# levels of the game as a .dxa against Info-ZIP's zip at the same compression level.
#   bench/run_port_bench.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-7}
work=$(mktemp -d "${TMPDIR:-/tmp}/yaxbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/yaxtool" demo "$work/demo" --scale 400
"$build/bin/port_bench" "$build/bin/yaxtool" "$work/demo/descent.pig" "$work" "$rounds"
