#!/usr/bin/python3
"""Checks a PDF the library wrote with readers written elsewhere: qpdf, poppler's pdfimages and pdfinfo,
ImageMagick and Pillow.

    check_pdf.py PDF PAGE...

Each PAGE is "KIND,SOURCE,NUMBER,PAPER[,COLOUR]": what the page's images must be (ccitt, jpeg or lossless, as
pdfimages -list names their encoding: ccitt, jpeg, image), the file and page (from 0) they must give back
(a JPEG byte for byte; anything else pixel for pixel, as ImageMagick decodes it, the page's strips
stacked), and
the sheet: "own" for a MediaBox of the source's pixels at the resolution Pillow reads (96 dpi where it reads
none), to a twentieth of a point, or a4 or letter; and where given, the images' colour as pdfimages
-list names it (gray, index, rgb, cmyk). Prints what differs and exits 1; exits 0 when all agree.
"""
import glob
import os
import subprocess
import sys
import tempfile

from PIL import Image

CONVERT = "/usr/bin/convert"
ENCODING = {"ccitt": "ccitt", "jpeg": "jpeg", "lossless": "image"}


def run(*command):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def listed_images(pdf):
    """(page, encoding, colour) of each image, in order."""
    lines = run("pdfimages", "-list", pdf).stdout.splitlines()[2:]
    return [(int(line.split()[0]), line.split()[8], line.split()[5]) for line in lines if line.strip()]


def media_boxes(pdf, count):
    out = run("pdfinfo", "-box", "-f", "1", "-l", str(count), pdf).stdout
    boxes = []
    for line in out.splitlines():
        if "MediaBox:" in line:
            x0, y0, x1, y1 = map(float, line.split("MediaBox:")[1].split())
            boxes.append((x1 - x0, y1 - y0))
    return boxes


PAPER = {"a4": (595.2756, 841.8898), "letter": (612.0, 792.0)}


def resolution(image):
    """Dots per inch as the file records them: TIFF's tags, JFIF's density, PNG's pHYs; None where none."""
    if image.format == "TIFF":
        tags = image.tag_v2
        if 282 not in tags or 283 not in tags:
            return None
        per_inch = {2: 1.0, 3: 2.54}.get(tags.get(296, 2))
        return (float(tags[282]) * per_inch, float(tags[283]) * per_inch) if per_inch else None
    if image.format == "JPEG":
        per_inch = {1: 1.0, 2: 2.54}.get(image.info.get("jfif_unit"))
        density = image.info.get("jfif_density")
        return (density[0] * per_inch, density[1] * per_inch) if per_inch and density else None
    return image.info.get("dpi")


def expected_box(path, number, paper):
    if paper in PAPER:
        return PAPER[paper]
    with Image.open(path) as image:
        image.seek(number)
        dpi = resolution(image) or (0, 0)
        x = float(dpi[0]) if float(dpi[0]) > 0 else 96.0
        y = float(dpi[1]) if float(dpi[1]) > 0 else 96.0
        return image.width * 72.0 / x, image.height * 72.0 / y


def pixels(paths):
    """The RGB samples, 16 bits each, of the images stacked top to bottom, as ImageMagick decodes them."""
    return subprocess.run([CONVERT, *paths, "-append", "-depth", "16", "rgb:-"], check=True,
                          stdout=subprocess.PIPE).stdout


def main(pdf, pages):
    faults = []
    check = run("qpdf", "--check", pdf)
    if check.returncode != 0 or "No syntax or stream encoding errors found" not in check.stdout:
        faults.append("qpdf --check:\n" + check.stdout)
    images = listed_images(pdf)
    boxes = media_boxes(pdf, len(pages))
    if len(boxes) != len(pages):
        faults.append("%d pages, %d expected" % (len(boxes), len(pages)))
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["pdfimages", "-j", "-png", "-p", pdf, os.path.join(folder, "image")], check=True)
        for index, page in enumerate(pages):
            kind, source, number, paper, *colour = page.split(",")
            width, height = expected_box(source, int(number), paper)
            found = [e for p, e, _ in images if p == index + 1]
            if not found or any(e != ENCODING[kind] for e in found):
                faults.append("page %d: images encoded %s, %s expected" % (index + 1, found, ENCODING[kind]))
            colours = [c for p, _, c in images if p == index + 1]
            if colour and any(c != colour[0] for c in colours):
                faults.append("page %d: images in %s, %s expected" % (index + 1, colours, colour[0]))
            if index < len(boxes) and (abs(boxes[index][0] - width) > 0.05 or abs(boxes[index][1] - height) > 0.05):
                faults.append("page %d: MediaBox %s, %.2f x %.2f expected" % (index + 1, boxes[index], width, height))
            files = sorted(glob.glob(os.path.join(folder, "image-%03d-*" % (index + 1))))
            if not files:
                faults.append("page %d: no image extracted" % (index + 1))
                continue
            if kind == "jpeg":
                with open(files[0], "rb") as got, open(source, "rb") as want:
                    if len(files) != 1 or got.read() != want.read():
                        faults.append("page %d: the JPEG is not the file's bytes" % (index + 1))
            elif pixels(files) != pixels(["%s[%s]" % (source, number)]):
                faults.append("page %d: pixels differ from %s page %s" % (index + 1, source, number))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
