#!/usr/bin/env bash
# Draws the speed buttons' pictures (glyphs/NAME.png and NAME@2x.png) with the make-glyphs program
# of a build (BUILD names its folder, the worktree's build by default), and stores them without
# compression or filters, the quickest PNG to read, with the same pixels. The pictures are kept in
# the repository: the editor reads them rather than drawing them at every start.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
convert=/usr/bin/convert
[[ -x $convert ]] || convert=convert
build=${BUILD:-../../../build}
cmake --build "$build" --target make-glyphs
drawn=$(mktemp -d)
trap 'rm -rf "$drawn"' EXIT
"$build/bin/make-glyphs" "$drawn"
mkdir -p glyphs
for picture in "$drawn"/*.png; do
    "$convert" "$picture" -strip -define png:compression-filter=0 -define png:compression-level=0 \
        PNG32:glyphs/"$(basename "$picture")"
done
