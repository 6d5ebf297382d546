#!/usr/bin/env bash
# The targets of pages in from anywhere, whole processes side by side on a 6000 x 4000 photograph (JPEG,
# quality 90, made by libvips as bench/peers.sh makes it), medians of paired runs (hyperfine):
#   convert photo.jpg thumb.png --fit 256x256    beside  vipsthumbnail photo.jpg -s 256
#   convert photo.jpg q.png --scale 1500x1000    beside  vips resize photo.jpg q.png 0.25, and its mean
#                                                        absolute difference from Pillow's resize BILINEAR
#   convert - - --format bmp  (from memory)      beside  convert photo.jpg - --format bmp  (from the file)
# Prints a markdown table. Needs vips, vipsthumbnail and hyperfine; Pillow (/usr/bin/python3) for the
# difference. BENCH_RUNS sets the timed runs (10). VELLUMCRAFT_BIN names a built host (default: the native
# build's).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${BENCH_RUNS:-10}
host=${VELLUMCRAFT_BIN:-$root/build/native/bin/vellumcraft}
for tool in vips vipsthumbnail hyperfine; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/vellumcraft-pages-in-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

source "$root/bench/photo.sh"
make_photo_with_vips

# median NAME COMMAND...: hyperfine's median of the command, in seconds.
median() {
  local name=$1
  shift
  hyperfine -N -w 2 -r "$runs" --export-json "$name.json" "$@" >/dev/null 2>&1
  /usr/bin/python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['results'][0]['median'])" "$name.json"
}
# pair NAME OURS THEIRS: the medians of the two, run alternately, and our share of theirs.
pair() {
  local name=$1 ours=$2 theirs=$3
  hyperfine -N -w 2 -r "$runs" --export-json "$name.json" "$ours" "$theirs" >/dev/null 2>&1
  /usr/bin/python3 - "$name.json" <<'PY'
import json, sys
ours, theirs = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
print(f"{ours * 1000:.0f} ms | {theirs * 1000:.0f} ms | {ours / theirs:.2f}x")
PY
}

echo "| job | vellumcraft | peer | share |"
echo "|---|---|---|---|"
echo "| \`convert photo.jpg thumb.png --fit 256x256\` vs \`vipsthumbnail photo.jpg -s 256\` | $(pair thumb \
  "$host convert photo.jpg thumb.png --fit 256x256" "vipsthumbnail photo.jpg -s 256 -o vthumb.png") |"
echo "| \`convert photo.jpg q.png --scale 1500x1000\` vs \`vips resize photo.jpg q.png 0.25\` | $(pair scale \
  "$host convert photo.jpg q.png --scale 1500x1000" "vips resize photo.jpg vq.png 0.25") |"
"$host" convert - - --format bmp <photo.jpg >/dev/null 2>&1
echo "| \`convert - - --format bmp < photo.jpg\` (memory) vs \`convert photo.jpg - --format bmp\` (file) | $(pair memory \
  "sh -c '$host convert - - --format bmp <photo.jpg >/dev/null 2>&1'" \
  "sh -c '$host convert photo.jpg - --format bmp >/dev/null 2>&1'") |"
if /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
  "$host" convert photo.jpg q.png --scale 1500x1000 >/dev/null
  /usr/bin/python3 - <<'PY'
from PIL import Image, ImageChops, ImageStat
ours = Image.open("q.png").convert("RGB")
pillow = Image.open("photo.jpg").convert("RGB").resize((1500, 1000), Image.BILINEAR)
difference = ImageStat.Stat(ImageChops.difference(ours, pillow)).mean
print(f"\n--scale 1500x1000 against Pillow's resize BILINEAR: mean absolute difference {sum(difference) / 3:.3f} "
      f"levels a channel (R {difference[0]:.3f}, G {difference[1]:.3f}, B {difference[2]:.3f})")
PY
fi
