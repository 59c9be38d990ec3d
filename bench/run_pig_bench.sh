#!/bin/sh
# Generates the benchmark PIG (4000 images, 400 sounds, about 150 MB) and its patch file with
# yaxtool demo, then times the PIG writers (yaxpatch, SaveMainPigAs, pig replace-image, pig
# volume) against cp + fsync of the same file.
#   bench/run_pig_bench.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-15}
work=$(mktemp -d "${TMPDIR:-/tmp}/yaxbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/yaxtool" demo "$work/demo" --scale 400
ls -l "$work/demo/descent.pig" "$work/demo/demo.yax"
"$build/bin/pig_bench" "$work/demo/descent.pig" "$work/demo/demo.yax" "$work" "$rounds"
