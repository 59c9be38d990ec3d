#!/usr/bin/env bash
# Renders the editor's banner and icons from their SVG sources with ImageMagick (the night
# sky behind the banner is ImageMagick's own gradient). The PNG files are kept in the
# repository, so building does not need ImageMagick.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
convert=/usr/bin/convert
[[ -x $convert ]] || convert=convert
# Written for the quickest reading at start-up: every row unfiltered (ImageMagick's
# png:compression-filter=1 here; its 0 still picks a filter row by row) and zlib's quickest
# level. Stored without compression they would be bigger and no quicker: the resource compiler
# would compress them itself.
quick=(-define png:compression-filter=1 -define png:compression-level=1)
"$convert" -size 269x98 gradient:'#05071a-#1f2a66' \( -background none banner.svg \) -composite \
    -strip "${quick[@]}" PNG24:banner.png
# Twice as many pixels for screens at 2x (ImageMagick's own SVG reader ignores the density:
# rsvg-convert, from librsvg2-bin, draws the picture at twice the size).
rsvg-convert -z 2 -b none banner.svg -o banner-2x.tmp.png
"$convert" -size 538x196 gradient:'#05071a-#1f2a66' banner-2x.tmp.png -composite -strip "${quick[@]}" \
    PNG24:banner@2x.png
rm -f banner-2x.tmp.png
for size in 32 48 128; do
    "$convert" -background none -density $((96 * size / 128)) icon.svg -resize ${size}x${size} -strip \
        "${quick[@]}" PNG32:icon-$size.png
done
# The speed buttons' pictures.
./make-glyphs.sh
