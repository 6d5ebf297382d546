#!/usr/bin/env bash
# The stand-in's kernels give the same bytes at every instruction set: a load, a turn, saves in every format
# and zoomed draws (enlarged and shrunk), run under each cap of VCPLATFORM_SIMD and compared with the portable
# run's files; and `vellumcraft --version` names the level in use, which the cap lowers but never raises.
#   check_instruction_sets.sh VELLUMCRAFT DATA_DIR
set -uo pipefail
tool=$1 data=$2
. "$(dirname "$0")/harness.sh"

level_of() { VCPLATFORM_SIMD=$1 "$tool" --version | sed -n 's/^stand-in instruction set: //p'; }
highest=$(level_of "")
case $highest in portable | sse2 | avx2) ;; *) fail "--version names no instruction set: '$highest'" ;; esac
[ "$(level_of portable)" = portable ] || fail "VCPLATFORM_SIMD=portable runs at $(level_of portable)"
rank() { case $1 in portable) echo 0 ;; sse2) echo 1 ;; avx2) echo 2 ;; *) echo 9 ;; esac; }
for cap in sse2 avx2; do
  got=$(level_of $cap)
  wanted=$cap
  [ "$(rank "$highest")" -lt "$(rank $cap)" ] && wanted=$highest
  [ "$got" = "$wanted" ] || fail "VCPLATFORM_SIMD=$cap runs at $got, not $wanted"
done

# Every output of one level, into its own folder.
run_level() {
  local cap=$1 out=$work/$1
  mkdir -p "$out"
  for page in resize_photo.png png_rgb_nophys.png jpeg_rgb_420_progressive.jpg tiff_3pages_strips.tif; do
    for ext in png bmp tif jpg; do
      VCPLATFORM_SIMD=$cap "$tool" convert "$data/$page" "$out/$page.turned.$ext" --rotate 1 >/dev/null ||
        fail "$cap: convert $page to $ext"
    done
    # A half turn keeps the axes: its rows run backwards.
    VCPLATFORM_SIMD=$cap "$tool" convert "$data/$page" "$out/$page.half.png" --rotate 2 --invert >/dev/null ||
      fail "$cap: convert $page turned half"
    for zoom in 250 37; do
      VCPLATFORM_SIMD=$cap "$tool" render "$data/$page" "$out/$page.$zoom.png" --device 640x480 --zoom $zoom \
        >/dev/null || fail "$cap: render $page at $zoom"
    done
  done
}

run_level portable
for cap in sse2 avx2; do
  [ "$(rank "$highest")" -lt "$(rank $cap)" ] && continue
  run_level $cap
  for made in "$work"/portable/*; do
    cmp -s "$made" "$work/$cap/$(basename "$made")" || fail "$(basename "$made") differs at $cap from portable"
  done
done

[ "$failures" -eq 0 ] && echo "every level gave the portable bytes (highest here: $highest)"
exit $((failures > 0))
