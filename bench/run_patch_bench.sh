#!/bin/sh
# Generates the demo files, then times patch create of the first 1000 and 4000 images of their
# main PIG against cp + fsync of the patch it writes.
#   bench/run_patch_bench.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-7}
work=$(mktemp -d "${TMPDIR:-/tmp}/yaxbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/yaxtool" demo "$work/demo" --scale 400
"$build/bin/patch_bench" "$build/bin/yaxtool" "$work/demo/descent.pig" "$work" "$rounds" 1000 4000
