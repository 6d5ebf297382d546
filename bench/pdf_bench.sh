#!/usr/bin/env bash
# PDF documents beside img2pdf, whole processes in one run: a 300-page CCITT G4 TIFF (A4 at 300 dpi) into
# one PDF, timed (hyperfine's median, or a plain loop's without it); then the sizes both write for the
# same inputs (that TIFF, a JPEG photograph, a PNG of few colours, a grey PNG, an RGB PNG, and as BMPs,
# which both decode and compress again, the RGB picture, a small one and one scanned page), with what
# pdfimages lists for each of our images, and each file checked by qpdf.
#
#   bench/pdf_bench.sh
#
# PDF_RUNS sets the timed runs (5). VELLUMCRAFT_BIN names a built host; by default the native build's,
# built first if needed. The inputs are made in a temporary folder by ImageMagick and libtiff's tiffcp.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${PDF_RUNS:-5}
host=${VELLUMCRAFT_BIN:-}
if [ -z "$host" ]; then
  [ -f "$root/build/native/build.ninja" ] || (cd "$root" && cmake --preset native >/dev/null)
  cmake --build "$root/build/native" --target vellumcraft >/dev/null
  host=$root/build/native/bin/vellumcraft
fi
for tool in img2pdf qpdf pdfimages convert tiffcp; do
  command -v "$tool" >/dev/null || { echo "pdf_bench: $tool is needed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# A scanned page: blobs of ink at 300 dpi, which G4 codes as a scanner's text and drawings.
convert -size 620x877 xc: -seed 7 +noise Random -blur 0x2 -threshold 55% -scale 400% -monochrome \
  -units PixelsPerInch -density 300 -compress Group4 page.tif
pages=()
for _ in $(seq 300); do pages+=(page.tif); done
tiffcp -c g4 "${pages[@]}" scan300.tif
convert -size 3000x2000 plasma:fractal -seed 3 -quality 85 -units PixelsPerInch -density 300 photo.jpg
convert -size 1200x900 plasma: -depth 8 -colors 16 -units PixelsPerInch -density 150 +dither PNG8:palette.png
convert -size 1200x900 gradient:black-white -colorspace Gray -depth 8 -define png:color-type=0 grey.png
convert -size 1200x900 plasma: -depth 8 -type TrueColor PNG24:rgb.png
# Pages neither writer can carry as they are: both decode them and compress the pixels again.
convert rgb.png BMP3:rgb.bmp
convert -size 400x300 plasma: -depth 8 -type TrueColor BMP3:small_rgb.bmp
convert page.tif BMP3:bilevel.bmp

median() {  # the median wall time in seconds of running "$@" $runs times
  if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 2 --runs "$runs" --export-json times.json "$*" >/dev/null 2>&1
    python3 -c 'import json; print("%.3f" % json.load(open("times.json"))["results"][0]["median"])'
  else
    local times=()
    for _ in $(seq "$runs"); do
      local start end
      start=$(date +%s.%N)
      "$@" >/dev/null 2>&1
      end=$(date +%s.%N)
      times+=("$(echo "$end - $start" | bc)")
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
  fi
}

echo "## 300-page G4 TIFF (A4, 300 dpi) to PDF, whole process, median of $runs runs"
echo
ours=$(median "$host" convert scan300.tif --to ours.pdf --document)
theirs=$(median img2pdf scan300.tif -o theirs.pdf)
echo "| writer | seconds | share of img2pdf's |"
echo "|---|---|---|"
echo "| vellumcraft convert --document | $ours | $(python3 -c "print('%.3f' % ($ours / $theirs))") |"
echo "| img2pdf | $theirs | 1 |"
echo

echo "## Sizes for the same inputs"
echo
echo "| input | vellumcraft bytes | img2pdf bytes | ratio | our images (pdfimages) | qpdf --check |"
echo "|---|---|---|---|---|---|"
for input in scan300.tif photo.jpg palette.png grey.png rgb.png rgb.bmp small_rgb.bmp bilevel.bmp; do
  if [ "$input" = scan300.tif ]; then
    "$host" convert "$input" --to ours.pdf --document >/dev/null
  else
    "$host" convert "$input" ours.pdf >/dev/null
  fi
  img2pdf "$input" -o theirs.pdf
  a=$(stat -c %s ours.pdf)
  b=$(stat -c %s theirs.pdf)
  kinds=$(pdfimages -list ours.pdf | tail -n +3 | awk '{print $9 "/" $6 "/" $8}' | sort | uniq -c | awk '{print $1 "x " $2}' | paste -sd' ')
  check=$(qpdf --check ours.pdf >/dev/null 2>&1 && echo clean || echo FAILED)
  echo "| $input | $a | $b | $(python3 -c "print('%.4f' % ($a / $b))") | $kinds | $check |"
done
