#!/bin/sh
# Image benchmarks: importing 320 x 200 24-bit BMP pictures (beside ImageMagick's -remap to the
# same palette), and decoding every image of the benchmark PIG into BMP files (beside cp).
#   bench/run_image_bench.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/yaximagebench.XXXXXX")
trap 'rm -rf "$work"' EXIT
convert=/usr/bin/convert

# Two pictures: a photo-like one of many colours and a drawing of few.
"$convert" -size 320x200 -seed 4 plasma:red-blue -type TrueColor BMP3:"$work/plasma.bmp"
"$convert" wizard: -resize 320x200! -type TrueColor BMP3:"$work/wizard.bmp"
for picture in plasma wizard; do
  "$build/bin/bmp_import_bench" "$build/bin/yax.dat" "$work/$picture.bmp" "$work" 200
done

# The benchmark PIG: 4000 images and 400 sounds, about 150 MB.
"$build/bin/yaxtool" demo "$work/demo" --scale 400
ls -l "$work/demo/descent.pig"
"$build/bin/pig_to_bmp_bench" "$build/bin/yax.dat" "$work/demo/descent.pig" "$work" "$rounds"

# The Image Manager on that PIG: opening, the preview, category and filter switches.
"$build/bin/image_manager_bench" "$build/bin/yax.dat" "$work/demo/descent.pig" "$rounds"
