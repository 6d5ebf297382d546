#!/usr/bin/env bash
# Appending one page to a 300-page Group 4 document, whole processes side by side in one run:
#   vellumcraft pages DOC append PAGE   (the new document written beside DOC and moved over it)
#   tiffcp DOC PAGE OUT                 (libtiff's tool, writing a new file)
# The pages are A4 at 300 dpi, bilevel text-like pages made with Pillow and coded as Group 4. Prints the
# medians (hyperfine's, or a plain loop's without it), the host's time as a share of tiffcp's, and checks
# that tiffinfo and Pillow read every page of the result.
#
# DOCUMENT_RUNS sets the timed runs (7). VELLUMCRAFT_BIN names a built host; by default the native build's.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${DOCUMENT_RUNS:-7}
host=${VELLUMCRAFT_BIN:-}
if [ -z "$host" ]; then
  cmake --build "$root/build/native" --target vellumcraft >/dev/null
  host=$root/build/native/bin/vellumcraft
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vellumcraft-documents-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# A text-like page: lines of word-sized black blocks on white, different on every page.
/usr/bin/python3 - <<'PY'
from PIL import Image, ImageDraw
import random
for n in range(2):
    random.seed(n)
    page = Image.new("1", (2480, 3508), 1)
    draw = ImageDraw.Draw(page)
    for line in range(60):
        x, y = 200, 250 + line * 50
        while x < 2200:
            w = random.randint(40, 220)
            draw.rectangle([x, y, x + w, y + 28], fill=0)
            x += w + 30
    page.save("page%d.tif" % n, compression="group4", dpi=(300, 300))
PY
pages=()
for _ in $(seq 300); do pages+=(page0.tif); done
tiffcp "${pages[@]}" doc.tif
mv page1.tif page.tif

median() {  # COMMAND...: the median wall time in seconds
  if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 1 --runs "$runs" --prepare "cp doc.tif work.tif" --export-json t.json -- "$*" >/dev/null
    /usr/bin/python3 -c 'import json; print("%.4f" % json.load(open("t.json"))["results"][0]["median"])'
  else
    local times=()
    for _ in $(seq "$runs"); do
      cp doc.tif work.tif
      local start end
      start=$(date +%s.%N)
      "$@" >/dev/null
      end=$(date +%s.%N)
      times+=("$(echo "$end - $start" | bc)")
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
  fi
}

ours=$(median "$host" pages work.tif append page.tif)
theirs=$(median tiffcp work.tif page.tif out.tif)
echo "| job | vellumcraft pages append | tiffcp DOC PAGE OUT | share |"
echo "|---|---|---|---|"
printf '| one page onto 300 Group 4 pages (%s bytes) | %s s | %s s | %.2f |\n' "$(stat -c %s doc.tif)" "$ours" "$theirs" \
  "$(echo "$ours / $theirs" | bc -l)"

cp doc.tif work.tif
"$host" pages work.tif append page.tif >/dev/null
[ "$(tiffinfo work.tif 2>/dev/null | grep -c 'CCITT Group 4')" = 301 ] || { echo "tiffinfo: not 301 Group 4 pages"; exit 1; }
/usr/bin/python3 -c 'import sys
from PIL import Image, ImageSequence
with Image.open("work.tif") as image:
    sizes = [page.size for page in ImageSequence.Iterator(image)]
assert len(sizes) == 301 and set(sizes) == {(2480, 3508)}, sizes[:3]'
echo "tiffinfo and Pillow read all 301 pages of the result, every one Group 4"
