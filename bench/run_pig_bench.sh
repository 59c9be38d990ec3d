#!/bin/sh
# Generates the benchmark PIG (4000 images, 400 sounds, about 150 MB) and a patch file, then
# times yaxpatch and SaveMainPigAs against cp of the same file.
#   bench/run_pig_bench.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/yaxbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/make_bench_pig" "$work/bench.pig" "$work/bench.yax"
ls -l "$work/bench.pig" "$work/bench.yax"
"$build/bin/pig_bench" "$work/bench.pig" "$work/bench.yax" "$work" "$rounds"
