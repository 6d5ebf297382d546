#!/usr/bin/env python3
"""info.py FILE...: each file's size, bits per pixel, resolution, page count and orientation, and each page of a
file of several (numbered from 0, as convert.py's --page numbers them), as `vellumcraft info` prints them, through the
C interface's page facts: no page is decoded. Exits with 1 when any file failed."""

import os
import sys

try:
    import vellumcraft as vc
except ModuleNotFoundError:  # not installed: the package of the source tree
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
    import vellumcraft as vc


def describe(path):
    first = vc.page_facts(path)
    pages = first.page_count
    line = (f"{path}: {first.width} x {first.height} pixels, {first.bits_per_pixel} bits per pixel, "
            f"{first.resolution_x} x {first.resolution_y} dpi, {pages} page{'' if pages == 1 else 's'}")
    if pages < 2:
        print(f"{line}, orientation {first.orientation}")
        return
    print(line)
    for page in range(min(pages, 100000)):
        facts = vc.page_facts(path, page)
        print(f"  page {page}: {facts.width} x {facts.height} pixels, {facts.resolution_x} x {facts.resolution_y} dpi, "
              f"orientation {facts.orientation}")
    if pages > 100000:
        print(f"  ... and {pages - 100000} more pages")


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
