#!/bin/sh
# The editor's list rows and start-up on the benchmark demo data (yaxtool demo --scale 400).
#   bench/run_editor_bench.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-11}
work=$(mktemp -d "${TMPDIR:-/tmp}/yaxeditorbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/yaxtool" demo "$work/demo" --scale 400 >/dev/null
# Start-up is measured on a real X display (Xvfb) when xvfb-run is there, else offscreen.
run="env"
command -v xvfb-run >/dev/null && run="xvfb-run -a"
XDG_RUNTIME_DIR="$work" $run "$build/bin/editor_bench" "$build/bin/yax.dat" "$work/demo" "$rounds"
