#!/usr/bin/env bash
# Makes the varied set of bi-level A4 pages the codec benchmarks time, one
# PBM file per kind, at the resolution given (300 or 600 dpi), with
# ImageMagick and netpbm; nothing of it is kept in the tree.
#   bench/page_set.sh DPI FOLDER      prints the kinds made, one a line
# Kinds: text at three sizes, an ordered-dither and an error-diffusion
# halftone of a photograph-like picture, thin lines, a checkerboard of
# single pixels, a near-blank page (a few words), a blank one, and a tiny
# image (64 x 64, a few characters) whose command is almost all process
# start.
set -euo pipefail
dpi=$1
out=$2
mkdir -p "$out"
w=$((2480 * dpi / 300))
h=$((3508 * dpi / 300))
scale() { echo $(($1 * dpi / 300)); }

words="cheque batch pocket scanner feeder MICR image strip Group window 0123 4567 Pagedesk"
text() {  # points, lines, words a line, seed
  python3 -c "
import random; random.seed($4); w='$words'.split()
print('\n'.join(' '.join(random.choice(w) for _ in range($3)) for _ in range($2)))"
}
page_text() {  # kind, points at 300 dpi, lines, words a line
  convert -size ${w}x${h} xc:white -font DejaVu-Sans -pointsize "$(scale "$2")" -fill black \
    -annotate +"$(scale 80)"+"$(scale 90)" "$(text "$2" "$3" "$4" "$2")" -monochrome "$out/$1.pbm"
}
page_text text-small 14 190 26
page_text text-medium 28 95 14
page_text text-large 64 40 6

# A photograph-like picture: soft shapes over a gradient, turned to black
# and white two ways.
convert -size ${w}x${h} gradient:white-gray30 \
  -fill gray15 -draw "circle $((w / 3)),$((h / 3)) $((w / 2)),$((h / 3))" \
  -fill gray80 -draw "roundrectangle $((w / 2)),$((h / 2)) $((w - w / 8)),$((h - h / 6)) 90,90" \
  -blur 0x$(scale 12) "$out/picture.pgm"
convert "$out/picture.pgm" -ordered-dither o8x8 -monochrome "$out/dither-ordered.pbm"
convert "$out/picture.pgm" -dither FloydSteinberg -monochrome "$out/dither-diffusion.pbm"
rm "$out/picture.pgm"

lines=()
for y in $(seq "$(scale 150)" "$(scale 40)" "$(scale 3350)"); do lines+=(-draw "line $(scale 100),$y $(scale 2380),$y"); done
for x in $(seq "$(scale 100)" "$(scale 120)" "$(scale 2380)"); do lines+=(-draw "line $x,$(scale 150) $x,$(scale 3350)"); done
convert -size ${w}x${h} xc:white -fill none -stroke black -strokewidth 1 "${lines[@]}" -monochrome \
  "$out/thin-lines.pbm"

pbmmake -gray "$w" "$h" > "$out/checkerboard.pbm"
convert -size ${w}x${h} xc:white -font DejaVu-Sans -pointsize "$(scale 20)" -fill black \
  -annotate +"$(scale 200)"+"$(scale 300)" "Pagedesk batch 0123" -monochrome "$out/near-blank.pbm"
pbmmake -white "$w" "$h" > "$out/blank.pbm"
convert -size 64x64 xc:white -font DejaVu-Sans -pointsize 12 -fill black -annotate +2+20 "Pay 12" \
  -annotate +2+44 "0123" -monochrome "$out/tiny.pbm"

echo text-small text-medium text-large dither-ordered dither-diffusion thin-lines checkerboard near-blank blank tiny |
  tr ' ' '\n'
