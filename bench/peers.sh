#!/usr/bin/env bash
# The sample host's jobs on a 6000 x 4000 photograph, whole processes as a user runs them, beside libvips
# and Pillow where they are installed. Prints a markdown table of wall times (hyperfine's median, or a plain
# loop's without it), peak resident memory (GNU time) and the host's time as a share of each peer's.
#
#   bench/peers.sh             run with what is installed; a missing peer is skipped
#   bench/peers.sh --install   first install the optional bench packages (scripts/deps.sh --bench)
#   bench/peers.sh --batch     only the batch conversion of 100 scanned pages
#
# PEERS_RUNS sets the timed runs of each job (5). VELLUMCRAFT_BIN names a built host; by default the native
# build's, built first if needed. Every peer writes what the host writes: PNG at level 3 with libpng's
# adaptive filters, JPEG at quality 75, TIFF with LZW and no predictor.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${PEERS_RUNS:-5}

if [ "${1:-}" = "--install" ]; then
  "$root/scripts/deps.sh" --bench
fi
batch_only=0
if [ "${1:-}" = "--batch" ]; then batch_only=1; fi

host=${VELLUMCRAFT_BIN:-}
if [ -z "$host" ]; then
  [ -f "$root/build/native/build.ninja" ] || (cd "$root" && cmake --preset native >/dev/null)
  cmake --build "$root/build/native" --target vellumcraft >/dev/null
  host=$root/build/native/bin/vellumcraft
fi

have() { command -v "$1" >/dev/null 2>&1; }
have_vips=0
if have vips && have vipsthumbnail; then have_vips=1; fi
pillow=""
for python in /usr/bin/python3 python3; do
  if "$python" -c 'import PIL' >/dev/null 2>&1; then
    pillow=$python
    break
  fi
done
gnu_time=""
if [ -x /usr/bin/time ] && /usr/bin/time -v true >/dev/null 2>&1; then gnu_time=/usr/bin/time; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vellumcraft-peers-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# The photograph (bench/photo.sh): make_photo_with_vips and make_photo_with_imagemagick.
source "$root/bench/photo.sh"

cores=$(nproc)
# The median wall time of a command, in seconds.
seconds() {
  rm -f timing.csv
  if have hyperfine &&
    hyperfine -N --warmup 1 --runs "$runs" --export-csv timing.csv -- "$(printf '%q ' "$@")" >/dev/null 2>&1; then
    # command,mean,stddev,median,user,system,min,max: the median is the fifth field from the end.
    tail -n 1 timing.csv | awk -F, '{ print $(NF - 4) }'
    return 0
  fi
  "$@" >/dev/null 2>&1
  local times=() i start end
  for ((i = 0; i < runs; ++i)); do
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -n |
    awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

# The peak resident memory of one run, in megabytes; empty without GNU time.
peak_mb() {
  [ -n "$gnu_time" ] || return 0
  "$gnu_time" -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }'
}

# Runs a command for its figures: cell becomes "0.42 s, 240 MB" (or "failed") and median its median.
measure() {
  median=""
  if ! "$@" >/dev/null 2>&1; then
    cell="failed"
    return 0
  fi
  median=$(seconds "$@")
  local mb
  mb=$(peak_mb "$@")
  cell=$(printf '%.2f s%s' "$median" "${mb:+, $mb MB}")
}

ratio() {
  if [ -z "$1" ] || [ -z "$2" ]; then
    echo "–"
  else
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f×", a / b }'
  fi
}

if [ $batch_only = 0 ]; then
  echo "Making the 6000 x 4000 photograph in $work ..." >&2
  if [ $have_vips = 1 ]; then
    make_photo_with_vips
  elif have convert; then
    make_photo_with_imagemagick
  else
    echo "peers.sh: neither vips nor ImageMagick's convert is installed to make the photograph" >&2
    exit 1
  fi

# The same photograph as Pillow writes PNG by default (level 6, its own filter choice, 64 KiB IDAT chunks), a
# PNG from another writer than the one that made the others.
if [ -n "$pillow" ]; then
  "$pillow" -c 'from PIL import Image; Image.open("photo.png").save("photo_pillow.png")'
fi

# Pillow's jobs, one small script each.
cat >load.py <<'EOF'
import sys
from PIL import Image
Image.open(sys.argv[1]).load()
EOF
cat >rotate.py <<'EOF'
from PIL import Image
Image.open("photo.jpg").transpose(Image.Transpose.ROTATE_270).save("pillow.png", compress_level=3)
EOF
cat >to_jpeg.py <<'EOF'
from PIL import Image
Image.open("photo.png").save("pillow.jpg", quality=75)
EOF
cat >to_tiff.py <<'EOF'
from PIL import Image
Image.open("photo.png").save("pillow.tif", compression="tiff_lzw")
EOF
cat >render.py <<'EOF'
from PIL import Image
page = Image.open("photo.jpg")
page.thumbnail((1920, 1080))
page.save("pillow_render.png", compress_level=3)
EOF

fi

if [ $batch_only = 0 ]; then
  jobs=(info_jpg info_png info_tif rotate to_jpeg to_tiff render)
  if [ -f photo_pillow.png ]; then jobs=(info_jpg info_png info_pillow_png info_tif rotate to_jpeg to_tiff render); fi
  declare -A title host_job vips_job pillow_job
  title[info_jpg]="\`info photo.jpg\`"
  title[info_png]="\`info photo.png\`"
  title[info_pillow_png]="\`info photo_pillow.png\` (written by Pillow)"
  title[info_tif]="\`info photo.tif\` (LZW)"
  title[rotate]="\`convert photo.jpg out.png --rotate 1\`"
  title[to_jpeg]="\`convert photo.png out.jpg\`"
  title[to_tiff]="\`convert photo.png out.tif\`"
  title[render]="\`render photo.jpg out.png --device 1920x1080\`"
  host_job[info_jpg]="info photo.jpg"
  host_job[info_png]="info photo.png"
  host_job[info_pillow_png]="info photo_pillow.png"
  host_job[info_tif]="info photo.tif"
  host_job[rotate]="convert photo.jpg out.png --rotate 1"
  host_job[to_jpeg]="convert photo.png out.jpg"
  host_job[to_tiff]="convert photo.png out.tif"
  host_job[render]="render photo.jpg out_render.png --device 1920x1080"
  # The peers' arguments, one per line so that none is split or globbed.
  vips_job[info_jpg]=$'vips\navg\nphoto.jpg'
  vips_job[info_png]=$'vips\navg\nphoto.png'
  vips_job[info_pillow_png]=$'vips\navg\nphoto_pillow.png'
  vips_job[info_tif]=$'vips\navg\nphoto.tif'
  vips_job[rotate]=$'vips\nrot\nphoto.jpg\nvips.png[compression=3,filter=all]\nd90'
  vips_job[to_jpeg]=$'vips\ncopy\nphoto.png\nvips.jpg[Q=75]'
  vips_job[to_tiff]=$'vips\ncopy\nphoto.png\nvips.tif[compression=lzw,predictor=none]'
  vips_job[render]=$'vipsthumbnail\nphoto.jpg\n-s\n1920x1080\n-o\n'"$work"$'/vips_render.png[compression=3,filter=all]'
  pillow_job[info_jpg]="load.py photo.jpg"
  pillow_job[info_png]="load.py photo.png"
  pillow_job[info_pillow_png]="load.py photo_pillow.png"
  pillow_job[info_tif]="load.py photo.tif"
  pillow_job[rotate]="rotate.py"
  pillow_job[to_jpeg]="to_jpeg.py"
  pillow_job[to_tiff]="to_tiff.py"
  pillow_job[render]="render.py"

  load=$(cut -d ' ' -f 1 /proc/loadavg)
  model=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
  echo "Timing ${#jobs[@]} jobs, $runs runs each ..." >&2
  rows=()
  for job in "${jobs[@]}"; do
    read -ra host_args <<<"${host_job[$job]}"
    measure "$host" "${host_args[@]}"
    host_cell=$cell host_time=$median
    vips_cell="not installed" pillow_cell="not installed" vips_time="" pillow_time=""
    if [ $have_vips = 1 ]; then
      mapfile -t vips_args <<<"${vips_job[$job]}"
      measure "${vips_args[@]}"
      vips_cell=$cell vips_time=$median
    fi
    if [ -n "$pillow" ]; then
      read -ra pillow_args <<<"${pillow_job[$job]}"
      measure "$pillow" "${pillow_args[@]}"
      pillow_cell=$cell pillow_time=$median
    fi
    rows+=("| ${title[$job]} | $host_cell | $vips_cell | $(ratio "$host_time" "$vips_time") | $pillow_cell | $(ratio "$host_time" "$pillow_time") |")
    echo "  ${title[$job]} done" >&2
  done

  vips_version=$([ $have_vips = 1 ] && vips --version | head -n 1 || echo "libvips not installed")
  pillow_version=$([ -n "$pillow" ] && "$pillow" -c 'import PIL; print("Pillow", PIL.__version__)' || echo "Pillow not installed")
  timer=$(have hyperfine && echo "hyperfine, median of $runs runs after a warm-up" || echo "median of $runs runs after a warm-up")
  echo
  echo "6000 × 4000 photograph, $cores cores ($model, load average $load at the start), $(date -u +%Y-%m-%d);"
  echo "$vips_version, $pillow_version; $timer; peak resident memory from GNU time."
  echo
  echo "| job | \`vellumcraft\` | libvips | ratio | Pillow | ratio |"
  echo "|---|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
fi


# Batch conversion: 100 scanned pages (A4 at 200 dpi, lines of dark words on off-white paper with the grain of
# a scanner, JPEG at quality 85) into PNG, by the host with as many workers as cores and with one, and by the
# peers' batch tools: ImageMagick's mogrify, and libvips run once a page by xargs on every core (vips has no
# batch command of its own).
pages=100
batch_runs=${PEERS_BATCH_RUNS:-3}
make_scan() {
  local seed=$1 draw
  draw=$(awk -v seed="$seed" 'BEGIN {
    srand(seed)
    for (y = 160; y < 2180; y += 34) {
      if (rand() < 0.08) continue
      end = 1500 - (rand() < 0.2 ? rand() * 900 : 0)
      for (x = 150; x < end; x += w + 14) {
        w = 24 + int(rand() * 110)
        printf "rectangle %d,%d %d,%d ", x, y, x + w, y + 15
      }
    }
  }')
  convert -size 1654x2339 xc:'#f4f1ea' -fill '#26241f' -draw "$draw" -blur 0x0.7 -attenuate 0.25 +noise Gaussian \
    -density 200 -units PixelsPerInch -quality 85 "scan$seed.jpg"
}
echo "Making $pages scanned pages ..." >&2
mkdir -p scans
for seed in 1 2 3 4; do make_scan $seed; done
for ((i = 0; i < pages; ++i)); do cp "scan$((i % 4 + 1)).jpg" "scans/page$(printf %03d $i).jpg"; done
rm -f scan?.jpg
cat >vips_batch.sh <<EOF2
#!/usr/bin/env bash
mkdir -p out_vips
printf '%s\\n' scans/*.jpg | xargs -P $cores -I{} sh -c 'vips copy "\$1" "out_vips/\$(basename "\$1" .jpg).png[compression=3,filter=all]"' _ {}
EOF2
cat >mogrify_batch.sh <<'EOF2'
#!/usr/bin/env bash
mkdir -p out_mogrify
mogrify -path out_mogrify -format png -quality 35 scans/*.jpg
EOF2
chmod +x vips_batch.sh mogrify_batch.sh
runs=$batch_runs
batch_rows=()
measure "$host" convert scans/*.jpg --to out_host --format png --jobs "$cores"
host_cores_time=$median
batch_rows+=("| \`convert scans/*.jpg --to DIR --format png --jobs $cores\` | $cell | 1.00× |")
measure "$host" convert scans/*.jpg --to out_host1 --format png --jobs 1
batch_rows+=("| \`convert ... --jobs 1\` (each page's work still spread over the cores) | $cell | $(ratio "$median" "$host_cores_time") |")
measure env VCPLATFORM_THREADS=1 "$host" convert scans/*.jpg --to out_host_alone --format png --jobs "$cores"
batch_rows+=("| \`VCPLATFORM_THREADS=1 convert ... --jobs $cores\` (each page on its worker's thread alone) | $cell | $(ratio "$median" "$host_cores_time") |")
if have mogrify; then
  measure ./mogrify_batch.sh
  batch_rows+=("| ImageMagick \`mogrify -format png\` ($(mogrify -version | awk 'NR == 1 { print $3 }')) | $cell | $(ratio "$median" "$host_cores_time") |")
fi
if [ $have_vips = 1 ]; then
  measure ./vips_batch.sh
  batch_rows+=("| libvips \`vips copy\`, a page each, \`xargs -P $cores\` | $cell | $(ratio "$median" "$host_cores_time") |")
fi
echo
echo "$pages scanned pages (1654 × 2339, JPEG) to PNG, $cores cores; median of $batch_runs runs; the share is each time over"
echo "the host's with --jobs $cores."
echo
echo "| batch | time, peak memory | share |"
echo "|---|---|---|"
printf '%s\n' "${batch_rows[@]}"
