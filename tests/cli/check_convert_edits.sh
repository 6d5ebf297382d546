#!/usr/bin/env bash
# convert's intake and edit options and "-" for standard input and output: what they print, the pages they
# write, and their refusals. The Windows build runs under a launcher (Wine), whose console ends lines with CR LF.
#   check_convert_edits.sh VELLUMCRAFT DATA_DIR [LAUNCHER...]
set -uo pipefail
tool=$1 data=$2
shift 2
launcher=("$@")
. "$(dirname "$0")/harness.sh"

# expect CODE STREAM PATTERN ARGUMENT...: the exit code, and an extended regex that stdout or stderr must match.
expect() {
  local code=$1 stream=$2 pattern=$3
  shift 3
  launch "$work/out.raw" "$work/err.raw" "$@"
  local got=$?
  tr -d '\r' <"$work/err.raw" >"$work/err"
  if [ "$stream" = out ]; then tr -d '\r' <"$work/out.raw" >"$work/out"; fi
  if [ "$got" -ne "$code" ] || ! grep -Eq -- "$pattern" "$work/$stream"; then
    fail "vellumcraft $* -> exit $got (wanted $code), $stream should match: $pattern"
    sed 's/^/  err: /' "$work/err"
  fi
}

turned="$data/orientation_6.tif"
photo="$data/resize_photo.png"
expect 0 out 'orientation 6$' info "$turned"
expect 0 out 'PNG, 24 x 16 pixels' convert "$turned" "$work/stored.png"
expect 0 out 'PNG, 16 x 24 pixels, 96 x 96 dpi, upright$' convert "$turned" "$work/upright.png" --upright
expect 0 out 'PNG, 4 x 3 pixels, 96 x 96 dpi, cropped$' convert "$photo" "$work/crop.png" --crop 0,0,3,2
expect 0 out 'PNG, 2 x 3 pixels, .*cropped, flipped, turned, scaled, inverted$' \
  convert "$photo" "$work/all.png" --crop 10,10,109,59 --flip v --rotate 1 --fit 3x3 --invert
expect 0 out 'TIFF, 120 x 80 pixels, 24 x 24 dpi, scaled$' convert "$photo" "$work/quarter.tif" --scale 120x80
expect 0 out 'PNG, 256 x 171 pixels, .*scaled$' convert "$photo" "$work/fit.png" --fit 256x256
expect 0 out 'PNG, 480 x 320 pixels' convert "$photo" "$work/kept.png" --fit 1000x1000
expect 0 out 'PNG, [0-9]+ x [0-9]+ pixels' convert "$data/png_rgba.png" "$work/white.png" --background ffffff

# Standard input and output: the bytes of the file convert writes, the summary on stderr.
expect 0 out 'PNG, 120 x 80 pixels' convert "$photo" "$work/file.png" --scale 120x80
stdin="$photo" expect 0 err '^- -> -: PNG, 120 x 80 pixels' convert - - --format png --scale 120x80
if ! cmp -s "$work/out.raw" "$work/file.png"; then
  fail "convert - - --format png wrote other bytes than convert IN OUT"
fi
stdin="$photo" expect 0 out 'JPEG, 480 x 320 pixels' convert - "$work/from-stdin.jpg"
expect 0 err 'TIFF' convert "$photo" - --format tiff

# Refusals.
expect 1 err 'status_imaging_failed' convert "$photo" "$work/x.png" --crop 0,0,480,1
expect 2 err '--scale and --fit can.t both be given' convert "$photo" "$work/x.png" --scale 2x2 --fit 2x2
expect 2 err '--flip takes h' convert "$photo" "$work/x.png" --flip x
expect 2 err '--crop L,T,R,B: 4 whole numbers' convert "$photo" "$work/x.png" --crop 0,0,1
expect 2 err '--fit WxH: 2 whole numbers' convert "$photo" "$work/x.png" --fit 0x5
expect 2 err '--background RRGGBB: 6 hexadecimal digits' convert "$photo" "$work/x.png" --background fff
expect 2 err 'OUT - needs --format' convert "$photo" -
expect 2 err '^usage: vellumcraft convert' convert - "$work/a.png" "$work/b.png" --to "$work/dir" --format png

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "convert's edits and standard streams behave"
