#!/usr/bin/env bash
# convert --document takes each page in and edits it as a single conversion does, in the same order, for TIFF
# and PDF documents alike: every page of the document is, pixel for pixel, the page `convert IN PAGE.png
# --page N` writes with the same options (read by Pillow; a PDF's images given back by pikepdf, over qpdf). Pages asked
# for nothing go in as their files hold them; an edit that fails on a page writes nothing; a malformed option
# is the same usage error as for one page. The Windows build runs under a launcher (Wine).
#   check_document_edits.sh VELLUMCRAFT DATA_DIR [LAUNCHER...]
set -uo pipefail
tool=$1 data=$2
shift 2
launcher=("$@")
check_pdf=$(dirname "$0")/../output/check_pdf.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run CODE ARGUMENT...: vellumcraft must exit with CODE.
run() {
  local code=$1
  shift
  "${launcher[@]}" "$tool" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$code" ] || { fail "vellumcraft $* -> exit $got (wanted $code)"; sed 's/^/  err: /' "$work/err"; }
}

# same_pages DOCUMENT PAGE.png...: the document's pages (a TIFF's, or a PDF's images) are these pages exactly.
same_pages() {
  /usr/bin/python3 - "$@" <<'EOF'
import subprocess, sys
import pikepdf
from PIL import Image, ImageSequence
document, expected = sys.argv[1], sys.argv[2:]
if document.endswith(".pdf"):
    if subprocess.run(["qpdf", "--check", document], stdout=subprocess.DEVNULL).returncode != 0:
        sys.exit("qpdf --check %s failed" % document)
    # pikepdf gives each image back with its palette (pdfimages writes a 1-bit palette's image as black and white).
    pdf = pikepdf.open(document)
    pages = [pikepdf.PdfImage(image).as_pil_image() for page in pdf.pages for image in page.images.values()]
else:
    pages = [page.copy() for page in ImageSequence.Iterator(Image.open(document))]
if len(pages) != len(expected):
    sys.exit("%s: %d pages, %d expected" % (document, len(pages), len(expected)))
for number, (page, name) in enumerate(zip(pages, expected)):
    want = Image.open(name).convert("RGB")
    if page.size != want.size or page.convert("RGB").tobytes() != want.tobytes():
        sys.exit("%s page %d: %s, not %s's %s" % (document, number, page.size, name, want.size))
EOF
}

mixed=$data/tiff_pages_mixed.tif  # 7x5, 9x4, 5x6
turned=$data/orientation_6.tif    # 24x16, orientation 6
rgba=$data/png_rgba.png           # 7x5 with alpha
g4=$data/pdf_g4_pages.tif         # three Group 4 pages
jpeg=$data/jpeg_grey.jpg

# Each case: the inputs, the options, and the pages the document must hold (FILE:PAGE).
cases=(
  "$mixed $turned|--upright --crop 0,0,3,2 --flip h --rotate 1 --fit 2x2 --invert|$mixed:0 $mixed:1 $mixed:2 $turned:0"
  "$rgba $mixed|--background 33cc99 --scale 3x5 --flip v|$rgba:0 $mixed:0 $mixed:1 $mixed:2"
  "$mixed $mixed|--page 2 --rotate 3 --invert|$mixed:2 $mixed:2"
)
number=0
for entry in "${cases[@]}"; do
  IFS='|' read -r inputs options pages <<<"$entry"
  number=$((number + 1))
  expected=()
  for page in $pages; do
    reference=$work/case$number-${#expected[@]}.png
    # shellcheck disable=SC2086
    run 0 convert "${page%:*}" "$reference" $options --page "${page##*:}"
    expected+=("$reference")
  done
  for format in tif pdf; do
    # shellcheck disable=SC2086
    run 0 convert $inputs --to "$work/case$number.$format" --document $options
    same_pages "$work/case$number.$format" "${expected[@]}" || fail "case $number ($options) as .$format"
  done
done
# The PDF's own settings beside the edits.
run 0 convert "$mixed" --to "$work/paper.pdf" --document --paper a4 --title "Edited" --rotate 1
pdfinfo "$work/paper.pdf" | grep -q '^Title: *Edited$' || fail "paper.pdf has no title"
[ "$(pdfinfo -f 1 -l 3 "$work/paper.pdf" | grep -c 'size: *595.276 x 841.89 pts (A4)')" = 3 ] ||
  fail "paper.pdf's pages are not A4"

# Pages asked for nothing go in as their files hold them: a PDF carries the G4 and JPEG data byte for byte.
run 0 convert "$g4" "$jpeg" --to "$work/plain.pdf" --document
/usr/bin/python3 "$check_pdf" "$work/plain.pdf" "ccitt,$g4,0,own" "ccitt,$g4,1,own" "ccitt,$g4,2,own" \
  "jpeg,$jpeg,0,own" || fail "plain.pdf does not carry its files' pages as they are"
if [ ${#launcher[@]} -eq 0 ]; then
  # A TIFF copies them, unless save options ask for an encoding. (Wine's GDI+ writes every page uncompressed.)
  run 0 convert "$g4" "$mixed" --to "$work/plain.tif" --document --page 1
  [ "$(tiffinfo "$work/plain.tif" 2>/dev/null | grep -c 'CCITT Group 4')" = 1 ] || fail "plain.tif lost its G4 page"
  run 0 convert "$g4" --to "$work/lzw.tif" --document --compression lzw
  [ "$(tiffinfo "$work/lzw.tif" 2>/dev/null | grep -c 'Compression Scheme: LZW')" = 3 ] ||
    fail "lzw.tif's pages are not LZW"
fi

# An edit that fails on a page (page 2 is 5 pixels wide) fails the conversion with its status and writes
# nothing; the target keeps what it held.
for format in tif pdf; do
  printf 'kept' >"$work/kept.$format"
  run 1 convert "$mixed" --to "$work/kept.$format" --document --crop 0,0,5,3
  grep -q "^vellumcraft convert: $mixed: status_imaging_failed" "$work/err" || fail "the failed crop's message"
  [ "$(cat "$work/kept.$format")" = kept ] || fail "a failed edit changed kept.$format"
done

# The same usage errors as for one page, writing nothing.
refusals=(
  "--scale 2x2 --fit 2x2|--scale and --fit can.t both be given"
  "--flip x|--flip takes h"
  "--crop 0,0,1|--crop L,T,R,B: 4 whole numbers"
  "--background fff|--background RRGGBB: 6 hexadecimal digits"
)
for entry in "${refusals[@]}"; do
  IFS='|' read -r options message <<<"$entry"
  for format in tif pdf; do
    # shellcheck disable=SC2086
    run 2 convert "$mixed" --to "$work/refused.$format" --document $options
    grep -Eq -- "$message" "$work/err" || fail "convert --document $options: not '$message'"
  done
done
run 2 convert "$mixed" --to "$work/refused.tif" --document --paper a4
grep -q -- '--paper and --title are for PDFs' "$work/err" || fail "--paper for a TIFF: the wrong message"
[ -z "$(find "$work" -name 'refused.*' -o -name '.vellumcraft-*')" ] || fail "a refused document left a file"

if [ "$failures" -ne 0 ]; then
  echo "$failures document edit checks failed"
  exit 1
fi
echo "documents take the edits of one page, and pages asked for nothing as they are"
