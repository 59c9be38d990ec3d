#!/bin/sh
# PNG against BMP: importing a 320 x 200 RGB picture (the same pixels as PNG and as 24-bit BMP),
# and exporting every image of the benchmark PIG as PNG and as BMP files.
#   bench/run_png_bench.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/yaxpngbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
convert=/usr/bin/convert

# A photo-like picture of many colours, written once as RGB PNG and once as 24-bit BMP.
"$convert" -size 320x200 -seed 4 plasma:red-blue -type TrueColor BMP3:"$work/plasma.bmp"
"$convert" "$work/plasma.bmp" -strip PNG24:"$work/plasma.png"

# The benchmark PIG: 4000 images and 400 sounds, about 150 MB.
"$build/bin/yaxtool" demo "$work/demo" --scale 400
"$build/bin/png_bench" "$build/bin/yax.dat" "$work/plasma.png" "$work/plasma.bmp" "$work/demo/descent.pig" \
  "$work" "$rounds"
