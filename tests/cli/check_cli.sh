#!/usr/bin/env bash
# The sample host's command line: exit codes, where messages go and what they name. The Windows build runs
# under a launcher (Wine), whose console ends lines with CR LF.
#   check_cli.sh VELLUMCRAFT VERSION DATA_DIR [LAUNCHER...]
set -uo pipefail
tool=$1 version=$2 data=$3
shift 3
launcher=("$@")
. "$(dirname "$0")/harness.sh"

# expect CODE STREAM PATTERN ARGUMENT...: the exit code, and an extended regex that stdout or stderr must match.
expect() {
  local code=$1 stream=$2 pattern=$3
  shift 3
  launch "$work/out.raw" "$work/err.raw" "$@"
  local got=$?
  tr -d '\r' <"$work/out.raw" >"$work/out"
  tr -d '\r' <"$work/err.raw" >"$work/err"
  if [ "$got" -ne "$code" ] || ! grep -Eq -- "$pattern" "$work/$stream"; then
    fail "vellumcraft $* -> exit $got (wanted $code), $stream should match: $pattern"
    sed 's/^/  out: /' "$work/out"
    sed 's/^/  err: /' "$work/err"
  fi
}

expect 0 out "^vellumcraft ${version//./\\.}\$" --version
expect 0 out '^  vellumcraft info FILE' --help
expect 2 err '^usage: vellumcraft COMMAND'
expect 2 err 'bogus is not a command' bogus
expect 2 err '^usage: vellumcraft convert \(IN OUT' convert only-one
expect 2 err 'out\.gif: the extension names no output format' convert "$data/bmp_24bpp_300x150dpi.bmp" "$work/out.gif"
expect 2 err '^vellumcraft render: --device WxH is required' render in.png out.png
# A failure says what GDI+ and the system said behind it (the stand-in: FileNotFound and error 2; Wine's GDI+
# answers GenericError).
cause='\(GDI\+ [A-Za-z]+(, system error [0-9]+)?\)'
expect 1 err "^vellumcraft info: $work/missing\.png: status_imaging_failed: The file could not be opened or decoded\. $cause\$" \
  info "$work/missing.png"
expect 1 err "^vellumcraft convert: $work/missing\.png: status_imaging_failed: .* $cause\$" convert "$work/missing.png" "$work/x.png"

# Every number on the command line is read whole, in its range, or refused with the option and its range named.
page="$data/bmp_24bpp_300x150dpi.bmp"
render_ok() { expect 0 out 'view, page at' render "$page" "$work/view.png" --device 8x8 "$@"; }
render_refuses() { # render_refuses PATTERN OPTION VALUE
  expect 2 err "^vellumcraft render: can't use $2 '.*'; $1" render "$page" "$work/view.png" --device 8x8 "$2" "$3"
}
page_range='--page N: a whole number from 0 to 4294967295$'
for value in 4294967296 4294967298 -1 +1 ' 1' '1 ' 1x 0x1 ''; do render_refuses "$page_range" --page "$value"; done
device_range="--device WxH: 2 whole numbers joined by 'x', each from 1 to 16384\$"
for value in 4294967297x1 16385x1 0x8 -8x8 8x 8x8x8 x8 8,8 8; do render_refuses "$device_range" --device "$value"; done
for value in 0 100001 4294967396 -100 1.5; do render_refuses '--zoom Z: a whole number from 1 to 100000$' --zoom "$value"; done
for value in -1,0 0,2147483648 0 0,0,0; do
  render_refuses "--scroll X,Y: 2 whole numbers joined by ',', each from 0 to 2147483647\$" --scroll "$value"
done
for value in 99999999999,0,1,1 0,0,1,-2147483649 0,0,1 0,0,1,1,1 0,,1,1 '0, 0,1,1'; do
  render_refuses "--template L,T,R,B: 4 whole numbers joined by ',', each from -2147483648 to 2147483647\$" \
    --template "$value"
done
for value in 0x1234 12345 1234567 -12345 +12345 12345g; do
  render_refuses '--background RRGGBB: 6 hexadecimal digits, from 000000 to FFFFFF$' --background "$value"
done
for value in -1234567 0x123456 123456789 1234567 ffffffg0; do
  render_refuses '--shade AARRGGBB: 8 hexadecimal digits, from 00000000 to FFFFFFFF$' --shade "$value"
done
expect 2 err '^vellumcraft render: --zoom needs a value; --zoom Z: a whole number from 1 to 100000$' \
  render "$page" "$work/view.png" --device 8x8 --zoom
expect 2 err '^vellumcraft render: --frame is not an option of render$' render "$page" "$work/view.png" --frame 1
# The ends of every range are taken.
render_ok --page 0 --zoom 1 --scroll 0,2147483647 --template -2147483648,-1,2147483647,0 --background FFffFF \
  --shade 00000000
render_ok --device 16384x1 --zoom 100000 --background 000000 --shade FFFFFFFF
for option in --page --rotate; do
  expect 2 err "^vellumcraft convert: can't use $option '4294967296'; $option N: a whole number from 0 to 4294967295\$" \
    convert "$page" "$work/page.png" "$option" 4294967296
  expect 2 err "^vellumcraft convert: $option needs a value" convert "$page" "$work/page.png" "$option"
done
expect 0 out "PNG, 5 x 7 pixels" convert "$page" "$work/page.png" --rotate 4294967295 --page 0

# Batch conversion: every file into one folder; a failed file is reported and the others go on; the files are
# the same whatever the number of workers; names that would collide and options of the other form are refused.
batch=("$data/tiff_3pages_strips.tif" "$data/jpeg_rgb_420_progressive.jpg" "$data/png_rgb_300x150dpi.png"
  "$data/gif_animated.gif" "$data/bmp_8bpp_rle.bmp")
expect 0 out "png_rgb_300x150dpi\.png -> $work/one/png_rgb_300x150dpi\.png: PNG" \
  convert "${batch[@]}" --to "$work/one" --format png --rotate 1 --invert --jobs 1
expect 1 err "^vellumcraft convert: $work/missing\.tif: status_imaging_failed: " \
  convert "$work/missing.tif" "${batch[@]}" --to "$work/many" --format .png --rotate 1 --invert --jobs 4
grep -q "1 of 6 files failed" "$work/err" || fail "the batch's count of failures"
for file in "$work"/one/*; do
  cmp -s "$file" "$work/many/$(basename "$file")" ||
    fail "$(basename "$file") differs between one worker and four"
done
[ "$(ls "$work/one" | wc -l)" -eq 5 ] || fail "the batch wrote $(ls "$work/one" | wc -l) files"
expect 2 err 'would both write' convert "$page" "$work/sub/bmp_24bpp_300x150dpi.jpg" --to "$work/two" --format TIF
expect 2 err '^vellumcraft convert: --format gif names no output format' convert "$page" --to "$work/two" --format gif
expect 2 err "^vellumcraft convert: can't use --jobs '0'; --jobs N: a whole number from 1 to 1024\$" \
  convert "$page" --to "$work/two" --format png --jobs 0
expect 2 err '^usage: vellumcraft convert' convert "$page" "$work/x.png" --jobs 2
expect 2 err '^vellumcraft convert: --frame is not an option of convert$' convert "$page" "$work/x.png" --frame 1

# PDF documents: one page, every page of several files, nothing at all when an input can't be read, and PDFs
# refused as inputs.
mkdir -p "$work/pdf"
expect 0 out "^$work/pdf/one\.pdf: PDF, 1 page\$" convert "$data/tiff_pages_mixed.tif" "$work/pdf/one.pdf" --page 2
expect 0 out "^$work/pdf/all\.pdf: PDF, 5 pages\$" \
  convert "$data/pdf_g4_pages.tif" "$data/jpeg_grey.jpg" "$data/png_rgba.png" --to "$work/pdf/all.pdf" --document \
  --paper letter --title "Scans" --quality 80
expect 1 err "^vellumcraft convert: $work/missing\.png: status_imaging_failed: " \
  convert "$data/jpeg_grey.jpg" "$work/missing.png" --to "$work/pdf/none.pdf" --document
[ "$(ls -A "$work/pdf")" = "$(printf 'all.pdf\none.pdf')" ] ||
  fail "a failed document left $(ls -A "$work/pdf" | tr '\n' ' ')"
expect 1 err "^vellumcraft convert: $data/tiff_pages_mixed\.tif: status_no_such_page: " \
  convert "$data/tiff_pages_mixed.tif" "$work/pdf/past.pdf" --page 3
expect 2 err "^vellumcraft convert: $work/pdf/one\.pdf: PDFs are written, not read\$" \
  convert "$work/pdf/one.pdf" "$work/x.png"
expect 2 err "^vellumcraft convert: $work/pdf/one\.pdf: PDFs are written, not read\$" \
  convert "$work/pdf/one.pdf" --to "$work/pdf/again.pdf" --document
expect 2 err "^vellumcraft info: $work/pdf/one\.pdf: PDFs are written, not read\$" info "$work/pdf/one.pdf"
expect 2 err "^vellumcraft pages: $work/pdf/one\.pdf: PDFs are written, not read; pages edits TIFF documents\$" \
  pages "$work/pdf/one.pdf" append "$page"
expect 2 err 'PDFs are written, not read' pages "$data/tiff_pages_mixed.tif" extract 0 "$work/pdf/page.pdf"
expect 2 err '^vellumcraft convert: --paper a5: use a4 or letter$' convert "$page" "$work/x.pdf" --paper a5
expect 2 err '^vellumcraft convert: --depth 24\|8\|1\|auto: not 4$' convert "$page" "$work/x.pdf" --depth 4
expect 2 err '^vellumcraft convert: --compression is for TIFF files' convert "$page" "$work/x.pdf" --compression lzw
expect 2 err '^vellumcraft convert: --depth 1 is for pages without loss' convert "$page" "$work/x.pdf" --depth 1 \
  --quality 50
expect 0 out "^$work/pdf/bilevel\.pdf: PDF, 1 page\$" convert "$page" "$work/pdf/bilevel.pdf" --depth 1
expect 2 err "^vellumcraft convert: can't use --quality '0'; --quality Q: a whole number from 1 to 100\$" \
  convert "$page" "$work/x.pdf" --quality 0
expect 2 err '^vellumcraft convert: a PDF of several files needs IN\.\.\. --to OUT\.pdf --document$' \
  convert "$page" "$page" --to "$work/x.pdf"

# Save options: a malformed value is a usage error that writes nothing; a combination the format can't take
# fails the save and keeps the target.
for request in "--quality 0" "--quality 101" "--quality high" "--compression zip" "--compression" "--depth 4" \
  "--depth AUTO" "--depth"; do
  # shellcheck disable=SC2086
  expect 2 err '^vellumcraft convert: (--quality|--compression|--depth|can.t use)' convert "$page" "$work/opt.tif" $request
done
[ ! -e "$work/opt.tif" ] || fail "a malformed save option wrote a file"
printf 'kept' >"$work/kept.png"
expect 1 err "^vellumcraft convert: $work/kept\.png: status_unsupported_save_options: " \
  convert "$page" "$work/kept.png" --quality 50
expect 1 err 'status_unsupported_save_options' convert "$page" "$work/kept.png" --compression lzw
[ "$(cat "$work/kept.png")" = kept ] || fail "a refused save touched the target"
expect 1 err 'status_unsupported_save_options' convert "$page" "$work/opt.jpg" --depth 1
expect 1 err 'status_unsupported_save_options' convert "$page" "$work/opt.tif" --compression ccitt4 --depth 24
expect 0 out 'TIFF, ' convert "$data/tiff_bilevel_g4.tif" "$work/opt.tif" --compression auto --depth auto
expect 0 out 'JPEG, ' convert "$page" "$work/opt.jpg" --quality 90 --depth 8

# --threads N before the command sizes the stand-in's worker pool on Linux, and changes no byte of what a
# command writes; the Windows build, whose GDI+ keeps its own threads, lists no such option and refuses it.
if "${launcher[@]}" "$tool" --help | tr -d "\r" | grep -q -- '--threads N COMMAND'; then
  sample="$(dirname "$0")/../../samples/sample_page.png"
  for threads in 1 8; do
    mkdir -p "$work/threads$threads"
    for format in png jpg tif; do
      expect 0 out "sample_page\.$format: " --threads "$threads" convert "$sample" \
        "$work/threads$threads/sample_page.$format" --rotate 1 --invert
    done
    expect 0 out 'view, page at' --threads "$threads" render "$sample" "$work/threads$threads/view.png" \
      --device 1500x1100 --zoom 130 --scroll 40,10
  done
  for file in "$work"/threads1/*; do
    cmp -s "$file" "$work/threads8/$(basename "$file")" ||
      fail "$(basename "$file") differs between 1 thread and 8"
  done
  for value in 0 257 -1 +1 ' 1' 1x 4294967297 ''; do
    expect 2 err "^vellumcraft: can't use --threads '.*'; --threads N: a whole number from 1 to 256\$" \
      --threads "$value" info "$page"
  done
  expect 2 err '^vellumcraft: --threads needs a value' --threads
  expect 0 out '7 x 5 pixels' --threads 256 info "$page"
  expect 2 err '^vellumcraft render: --threads is not an option of render$' render "$page" "$work/v.png" --threads 2
else
  expect 2 err '^vellumcraft: --threads is for the Linux build' --threads 2 info "$page"
fi

# --max-pixels N before the command sets the pixel limit by the number rules of every option.
expect 1 err 'status_too_many_pixels' --max-pixels 34 convert "$page" "$work/limit.png"
[ ! -e "$work/limit.png" ] || fail "a page over the pixel limit was saved"
expect 0 out 'limit\.png: ' --max-pixels 35 convert "$page" "$work/limit.png"
expect 0 out 'limit\.png: ' --max-pixels 0 convert "$page" "$work/limit.png"
for value in -1 +1 ' 1' 1x 9223372036854775808 ''; do
  expect 2 err "^vellumcraft: can't use --max-pixels '.*'; --max-pixels N: a whole number from 0 to 9223372036854775807\$" \
    --max-pixels "$value" info "$page"
done
expect 2 err '^vellumcraft convert: --max-pixels is not an option of convert$' convert "$page" "$work/x.png" --max-pixels 5

# Every command listed has a help of its own, with its synopsis first.
for command in $("${launcher[@]}" "$tool" --help | tr -d "\r" | sed -n 's/^  vellumcraft \([a-z-]*\).*/\1/p'); do
  expect 0 out "^usage: vellumcraft $command" "$command" --help
done

[ "$failures" -eq 0 ]
