#!/usr/bin/env bash
# The sample host's documents of many pages: `convert --document` and every edit of `pages`, each result read
# page for page by libtiff's tiffinfo and by Pillow; usage errors exit 2 and failures exit 1, both leaving the
# target as it was. The Windows build runs under a launcher (Wine).
#   check_documents.sh VELLUMCRAFT DATA_DIR [LAUNCHER...]
set -uo pipefail
tool=$1 data=$2
shift 2
launcher=("$@")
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

if [ "$failures" -ne 0 ]; then
  echo "$failures document checks failed"
  exit 1
fi
echo "documents are written and edited page for page"
