#!/usr/bin/env bash
# The single-page save targets, whole processes as a user runs them, each beside its reference in one run:
#   1. the A4 300 dpi bilevel text page (a Group 4 TIFF) loaded and saved with --depth auto --compression auto
#      beside `tiffcp -c g4` of the same file: size (target at most 1.1 times) and time (at most 1 times);
#   2. the same page saved as PNG with --depth auto beside Pillow's optimize=True 1-bit PNG: size (at most
#      1.2 times);
#   3. a 6000 x 4000 colour photograph saved as TIFF and as PNG with --depth auto beside the plain save:
#      time (at most 1.05 times);
# and checks that every file the host wrote holds the page's own pixels (Pillow reads both).
#
#   bench/single_page_targets.sh        RUNS sets the paired runs of each comparison (default 11)
#
# The inputs are made by bench/make_single_pages.py into a scratch folder (they are large). Times are the
# medians of runs taken in turn, A B A B ..., and the ratio is the median of each pair's ratio, so that a drift
# of the machine's speed moves both sides alike. VELLUMCRAFT_BIN names a built host (default: the native
# build's).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${RUNS:-11}
host=${VELLUMCRAFT_BIN:-$root/build/native/bin/vellumcraft}
python=/usr/bin/python3
[ -x "$host" ] || { echo "no host at $host: build the native preset first" >&2; exit 1; }
command -v tiffcp >/dev/null || { echo "tiffcp (libtiff-tools) is needed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vellumcraft-single-pages-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$python" "$root/bench/make_single_pages.py" "$work"
cd "$work"

now() { date +%s%N; }
# paired A B: runs both in turn; prints "median_A median_B median_ratio" in seconds.
paired() {
  local a=$1 b=$2 i start t_a t_b
  : >a.times
  : >b.times
  : >ratios
  eval "$a" >/dev/null 2>&1
  eval "$b" >/dev/null 2>&1  # one warm-up each
  for ((i = 0; i < runs; ++i)); do
    start=$(now)
    eval "$a" >/dev/null 2>&1
    t_a=$(($(now) - start))
    start=$(now)
    eval "$b" >/dev/null 2>&1
    t_b=$(($(now) - start))
    echo "$t_a" >>a.times
    echo "$t_b" >>b.times
    awk -v a="$t_a" -v b="$t_b" 'BEGIN { printf "%.4f\n", a / b }' >>ratios
  done
  median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  echo "$(median a.times) $(median b.times) $(median ratios)"
}
size() { stat -c %s "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
ms() { awk -v t="$1" 'BEGIN { printf "%.1f ms", t / 1e6 }'; }

# The pixels of two files, as Pillow reads them, must be the same.
same_pixels() {
  "$python" - "$1" "$2" <<'PY'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
sys.exit(0 if a.size == b.size and ImageChops.difference(a, b).getbbox() is None else 1)
PY
}
exact() { if same_pixels "$1" "$2"; then echo "exact"; else echo "DIFFER"; fi; }

echo "| comparison | host | reference | host / reference | target | pixels |"
echo "|---|---|---|---|---|---|"

read -r t_host t_ref r <<<"$(paired "'$host' convert text_page.tif host.tif --depth auto --compression auto" \
  "tiffcp -c g4 text_page.tif tiffcp.tif")"
echo "| text page, G4 TIFF size | $(size host.tif) B | $(size tiffcp.tif) B (tiffcp -c g4) |" \
  "$(ratio "$(size host.tif)" "$(size tiffcp.tif)") | <= 1.1 | $(exact host.tif text_page.tif) |"
echo "| text page, G4 TIFF time | $(ms "$t_host") | $(ms "$t_ref") (tiffcp -c g4) | $r | <= 1 | |"

"$host" convert text_page.tif host.png --depth auto >/dev/null
"$python" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).convert("1").save(sys.argv[2], optimize=True)' \
  text_page.tif pillow.png
echo "| text page, 1-bit PNG size | $(size host.png) B | $(size pillow.png) B (Pillow optimize=True) |" \
  "$(ratio "$(size host.png)" "$(size pillow.png)") | <= 1.2 | $(exact host.png text_page.tif) |"

for format in tif png; do
  # Both write one name, so that each replaces a file of the same history.
  read -r t_auto t_plain r <<<"$(paired "'$host' convert photo.png out.$format --depth auto" \
    "'$host' convert photo.png out.$format")"
  "$host" convert photo.png auto.$format --depth auto >/dev/null
  echo "| 24 MP photograph, $format, depth auto time | $(ms "$t_auto") | $(ms "$t_plain") (plain save) | $r |" \
    "<= 1.05 | $(exact auto.$format photo.png) |"
done
