#!/usr/bin/env python3
"""info.py FILE...: each file's size, bits per pixel, resolution and page count, and each page of a file of
several (numbered from 0, as convert.py's --page numbers them), as `vellumcraft info` prints them, through the
vellumcraft package. Exits with 1 when any file failed."""

import os
import sys

try:
    import vellumcraft as vc
except ModuleNotFoundError:  # not installed: the package of the source tree
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
    import vellumcraft as vc


def describe(path):
    with vc.Image() as image:
        image.load(path)
        width, height, bits = image.size
        dpi_x, dpi_y = image.resolution
        pages = image.page_count
        print(f"{path}: {width} x {height} pixels, {bits} bits per pixel, {dpi_x} x {dpi_y} dpi, "
              f"{pages} page{'' if pages == 1 else 's'}")
        if pages < 2:
            return
        for page in range(pages):
            image.load(path, page)
            width, height, _ = image.size
            dpi_x, dpi_y = image.resolution
            print(f"  page {page}: {width} x {height} pixels, {dpi_x} x {dpi_y} dpi")


def main(files):
    if not files:
        print("usage: info.py FILE...", file=sys.stderr)
        return 2
    failed = False
    with vc.GdiPlus():
        for path in files:
            try:
                describe(path)
            except vc.VellumcraftError as error:
                print(f"info: {error}", file=sys.stderr)
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
