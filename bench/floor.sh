#!/usr/bin/env bash
# Peak memory of one 24-megapixel page of every format and layout (TIFF strips, tiles and planar, GIF, BMP,
# PNG, JPEG; made by fuzz/make_big_cases.py), whole process: `vellumcraft info` (facts alone) and
# `vellumcraft convert PAGE out.bmp` (a load and a BMP save), beside ImageMagick's `identify` and `convert`
# of the same file in the same run. The floor is 7.3 bytes a pixel + 15 MB for a load, 15 MB for info.
#   bench/floor.sh [VELLUMCRAFT]      default: build/native/bin/vellumcraft
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(realpath "${1:-build/native/bin/vellumcraft}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 fuzz/make_big_cases.py "$work" >/dev/null
pixels=$((6000 * 4000))
peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }  # KiB
printf '%-18s %12s %12s %14s %12s %12s\n' page info_MB identify_MB load_B_per_px convert_MB im_convert_MB
for page in floor_strips.tif floor_tiles.tif floor_planar.tif floor.gif floor.bmp floor.png floor.jpg; do
  info=$(peak "$tool" info "$work/$page")
  identify=$(peak identify "$work/$page")
  load=$(peak "$tool" convert "$work/$page" "$work/out.bmp")
  reference=$(peak /usr/bin/convert "$work/$page" "$work/reference.bmp")
  awk -v p="$page" -v i="$info" -v d="$identify" -v l="$load" -v r="$reference" -v n="$pixels" 'BEGIN {
    printf "%-18s %12.1f %12.1f %14.2f %12.1f %12.1f\n", p, i * 1024 / 1e6, d * 1024 / 1e6,
      (l * 1024 - 15e6) / n, l * 1024 / 1e6, r * 1024 / 1e6 }'
done
echo "(load_B_per_px: the convert's peak less 15 MB, over the page's pixels; the save streams from the block)"
