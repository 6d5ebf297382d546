#!/usr/bin/env bash
# The sample host's documents of many pages: `convert --document` and every edit of `pages`, each result read
# page for page by libtiff's tiffinfo and by Pillow; usage errors exit 2 and failures exit 1, both leaving the
# target as it was; and the edits of `convert --document`, TIFF and PDF, page for page those of one page. The
# Windows build runs under a launcher (Wine).
#   check_documents.sh VELLUMCRAFT DATA_DIR [LAUNCHER...]
set -uo pipefail
tool=$1 data=$2
shift 2
launcher=("$@")
check_pdf=$(dirname "$0")/../output/check_pdf.py
. "$(dirname "$0")/harness.sh"

# run CODE ARGUMENT...: vellumcraft must exit with CODE.
run() {
  local code=$1
  shift
  launch "$work/out" "$work/err" "$@"
  local got=$?
  [ "$got" -eq "$code" ] || { fail "vellumcraft $* -> exit $got (wanted $code)"; sed 's/^/  err: /' "$work/err"; }
}

# The pages of a TIFF as "WIDTH HEIGHT" lines, as each reader lists them.
pillow_pages() {
  /usr/bin/python3 -c 'import sys
from PIL import Image, ImageSequence
with Image.open(sys.argv[1]) as image:
    for page in ImageSequence.Iterator(image):
        page.load()
        print(page.size[0], page.size[1])' "$1" 2>/dev/null
}
tiffinfo_pages() { tiffinfo "$1" 2>/dev/null | sed -n 's/^  Image Width: \([0-9]*\) Image Length: \([0-9]*\).*/\1 \2/p'; }

# expect_pages FILE "W H" ...: both readers list exactly these pages.
expect_pages() {
  local file=$1
  shift
  local want
  want=$(printf '%s\n' "$@")
  for reader in pillow_pages tiffinfo_pages; do
    local got
    got=$($reader "$file")
    [ "$got" = "$want" ] || fail "$reader $file: [$(echo $got)], wanted [$(echo $want)]"
  done
}

mixed=$data/tiff_pages_mixed.tif  # 7x5, 9x4, 5x6
g4=$data/tiff_bilevel_g4.tif      # 7x5, Group 4
bmp=$data/bmp_24bpp_300x150dpi.bmp
gif=$data/gif_animated.gif        # three 7x5 frames
doc=$work/doc.tif

run 0 convert "$mixed" "$g4" "$gif" --to "$doc" --document
expect_pages "$doc" "7 5" "9 4" "5 6" "7 5" "7 5" "7 5" "7 5"
run 0 convert "$mixed" "$mixed" --to "$work/second.tif" --document --page 2 --rotate 1
expect_pages "$work/second.tif" "6 5" "6 5"
# A turned page counts as a page of one: every page of the file is still taken.
run 0 convert "$mixed" --to "$work/turned.tif" --document --rotate 1
expect_pages "$work/turned.tif" "5 7" "4 9" "6 5"

# Usage errors write nothing; a failed conversion keeps the target.
run 2 convert "$mixed" --to "$work/doc.png" --document
run 2 convert "$mixed" --to "$work/x.tif" --document --format tif
run 2 convert "$mixed" --to "$work/x.tif" --document --page x
cp "$doc" "$work/before.tif"
run 1 convert "$mixed" "$bmp" --to "$doc" --document --page 1
cmp -s "$doc" "$work/before.tif" || fail "a failed conversion changed the document"
[ ! -e "$work/doc.png" ] && [ ! -e "$work/x.tif" ] || fail "a usage error wrote a file"

# Each edit, on the document as the one before left it.
run 0 pages "$mixed" extract 1 "$work/one.tif"
expect_pages "$work/one.tif" "9 4"
cp "$mixed" "$doc"
run 0 pages "$doc" append "$g4"
expect_pages "$doc" "7 5" "9 4" "5 6" "7 5"
run 0 pages "$doc" insert 1 "$work/one.tif"
expect_pages "$doc" "7 5" "9 4" "9 4" "5 6" "7 5"
run 0 pages "$doc" remove 0
expect_pages "$doc" "9 4" "9 4" "5 6" "7 5"
run 0 pages "$doc" replace 1 "$bmp"
expect_pages "$doc" "9 4" "7 5" "5 6" "7 5"
run 0 pages "$doc" move 2 0
expect_pages "$doc" "5 6" "9 4" "7 5" "7 5"
run 0 pages "$doc" insert 4 "$mixed"
expect_pages "$doc" "5 6" "9 4" "7 5" "7 5" "7 5" "9 4" "5 6"
if [ ${#launcher[@]} -eq 0 ]; then
  # Pages that stay are copied as they are: the Group 4 page keeps its compression. (Wine's GDI+ writes
  # every page uncompressed.)
  [ "$(tiffinfo "$doc" 2>/dev/null | grep -c 'CCITT Group 4')" = 1 ] || fail "the Group 4 page lost its compression"
fi

# Edits that can't be made keep the document; malformed ones write nothing.
cp "$doc" "$work/before.tif"
run 1 pages "$doc" remove 7
run 1 pages "$doc" move 0 7
run 1 pages "$doc" append "$work/missing.tif"
run 1 pages "$work/one.tif" remove 0
run 2 pages "$doc" remove x
run 2 pages "$doc" insert 1
run 2 pages "$doc" shuffle
run 2 pages "$doc"
cmp -s "$doc" "$work/before.tif" || fail "a refused edit changed the document"
expect_pages "$work/one.tif" "9 4"
leftovers=$(find "$work" -name '.vellumcraft-*')
[ -z "$leftovers" ] || fail "left beside the documents: $leftovers"

# convert --document takes each page in and edits it as a single conversion does, in the same order, for TIFF
# and PDF documents alike: every page of the document is, pixel for pixel, the page `convert IN PAGE.png
# --page N` writes with the same options (a PDF's images given back by pikepdf, over qpdf). Pages asked for
# nothing go in as their files hold them; an edit that fails on a page writes nothing; a malformed option is the
# same usage error as for one page.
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

turned=$data/orientation_6.tif    # 24x16, orientation 6
rgba=$data/png_rgba.png           # 7x5 with alpha
g4_pages=$data/pdf_g4_pages.tif   # three Group 4 pages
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
run 0 convert "$g4_pages" "$jpeg" --to "$work/plain.pdf" --document
/usr/bin/python3 "$check_pdf" "$work/plain.pdf" "ccitt,$g4_pages,0,own" "ccitt,$g4_pages,1,own" "ccitt,$g4_pages,2,own" \
  "jpeg,$jpeg,0,own" || fail "plain.pdf does not carry its files' pages as they are"
if [ ${#launcher[@]} -eq 0 ]; then
  # A TIFF copies them, unless save options ask for an encoding. (Wine's GDI+ writes every page uncompressed.)
  run 0 convert "$g4_pages" "$mixed" --to "$work/plain.tif" --document --page 1
  [ "$(tiffinfo "$work/plain.tif" 2>/dev/null | grep -c 'CCITT Group 4')" = 1 ] || fail "plain.tif lost its G4 page"
  run 0 convert "$g4_pages" --to "$work/lzw.tif" --document --compression lzw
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
  echo "$failures document checks failed"
  exit 1
fi
echo "documents are written and edited page for page"
