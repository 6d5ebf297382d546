#!/usr/bin/env bash
# The Python examples over the C interface against the sample host over the classes: the same description of
# each file, byte-identical conversions, and the same refusals.
#   check_python_examples.sh PYTHON EXAMPLES_FOLDER VELLUMCRAFT_TOOL LIBRARY DATA_FOLDER OUTPUT_FOLDER
set -euo pipefail
python=$1 examples=$2 tool=$3 data=$5 output=$6
export VELLUMCRAFT_LIBRARY=$4
mkdir -p "$output"
refuses() {  # COMMAND...: it must fail
  if "$@" 2>/dev/null; then
    echo "should have failed: $*" >&2
    exit 1
  fi
}

files=("$data/tiff_pages_mixed.tif" "$data/png_rgb_300x150dpi.png" "$data/gif_animated.gif")
diff <("$python" "$examples/info.py" "${files[@]}") <("$tool" info "${files[@]}")
refuses "$python" "$examples/info.py" "$data/not_an_image.txt"

for request in "bmp_24bpp_300x150dpi.bmp convert.Tif --rotate 3 --invert" "tiff_pages_mixed.tif page.png --page 2" \
  "tiff_bilevel_g4.tif bilevel.tif --compression auto --depth auto" "png_grey.png grey.jpg --quality 40 --depth 8"; do
  read -r in out options <<<"$request"
  # shellcheck disable=SC2086
  diff <("$python" "$examples/convert.py" "$data/$in" "$output/python-$out" $options | sed "s|$output/python-|$output/|") \
    <("$tool" convert "$data/$in" "$output/$out" $options)
  cmp "$output/python-$out" "$output/$out"
done
refuses "$python" "$examples/convert.py" "$data/tiff_pages_mixed.tif" "$output/none.png" --page 3
refuses "$python" "$examples/convert.py" "$data/bmp_24bpp_300x150dpi.bmp" "$output/refused.gif"
refuses "$python" "$examples/convert.py" "$data/bmp_24bpp_300x150dpi.bmp" "$output/refused.png" --quality 50
# A page from a file's bytes saves into bytes that are the file the sample host writes.
"$tool" convert "$data/tiff_pages_mixed.tif" "$output/from-file.png" --page 1 >/dev/null
PYTHONPATH="$examples/../../python" "$python" - "$data/tiff_pages_mixed.tif" "$output/from-bytes.png" <<'PYTHON'
import sys
import vellumcraft as vc
with vc.GdiPlus(), vc.Image() as image:
    image.load_bytes(open(sys.argv[1], "rb").read(), 1)
    open(sys.argv[2], "wb").write(image.save_bytes(4))
PYTHON
cmp "$output/from-bytes.png" "$output/from-file.png"
# A document of every page of two files, as the sample host writes the same edit: the same pages.
"$python" "$examples/document.py" "$output/python-document.tif" "$data/tiff_pages_mixed.tif" "$data/tiff_bilevel_g4.tif" >/dev/null
cp "$data/tiff_pages_mixed.tif" "$output/document.tif"
"$tool" pages "$output/document.tif" append "$data/tiff_bilevel_g4.tif" >/dev/null
diff <("$tool" info "$output/python-document.tif" | sed "s|$output/python-|$output/|") <("$tool" info "$output/document.tif")
refuses "$python" "$examples/document.py" "$output/none.tif" "$data/not_an_image.txt"
[ ! -e "$output/none.tif" ]
# A PDF document from Python: every page of a file, and a page of an image object at a quality.
PYTHONPATH="$examples/../../python" "$python" - "$data/tiff_pages_mixed.tif" "$output/python.pdf" <<'PYTHON'
import sys
import vellumcraft as vc
with vc.GdiPlus(), vc.Image() as image, vc.Document(sys.argv[2], vc.DOCUMENT_FORMAT_PDF) as document:
    document.add_file(sys.argv[1])
    image.load(sys.argv[1])
    document.add(image, quality=70)
    assert document.page_count == 4, document.page_count
PYTHON
head -c 8 "$output/python.pdf" | grep -q '^%PDF-1\.4' || { echo "the Python PDF is no PDF"; exit 1; }
echo "the Python examples describe and convert as the sample host does"
