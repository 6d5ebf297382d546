#!/usr/bin/env python3
"""convert.py IN OUT [--page N] [--rotate N] [--invert] [--quality Q] [--compression C] [--depth D]: loads a page
of IN, turns it N quarter turns clockwise, inverts it if asked and saves it as OUT in the format OUT's extension
names, with the save options asked for, as `vellumcraft convert` does, through the vellumcraft package."""

import argparse
import os
import sys

try:
    import vellumcraft as vc
except ModuleNotFoundError:  # not installed: the package of the source tree
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
    import vellumcraft as vc


def main(arguments):
    parser = argparse.ArgumentParser(prog="convert.py", description=__doc__.split(":", 1)[1].strip())
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("--page", type=int, default=0, help="the page to load, counted from 0")
    parser.add_argument("--rotate", type=int, default=0, help="clockwise quarter turns")
    parser.add_argument("--invert", action="store_true", help="complement every colour")
    parser.add_argument("--quality", type=int, choices=range(1, 101), default=0, metavar="Q",
                        help="JPEG quality, 1 to 100")
    parser.add_argument("--compression", choices=[c for c in vc.COMPRESSIONS if c != "default"], default="default",
                        help="TIFF compression")
    parser.add_argument("--depth", choices=[d for d in vc.DEPTHS if d != "default"], default="default",
                        help="bits a pixel, or the smallest that keeps every pixel")
    request = parser.parse_args(arguments)

    with vc.GdiPlus(), vc.Image() as image:
        # The library matches extensions exactly, in upper case: the host upper-cases them.
        mode = image.save_mode(os.path.splitext(request.output)[1][1:].upper())
        if mode is None:
            print(f"convert: {request.output}: the extension names no output format", file=sys.stderr)
            return 2
        try:
            image.load(request.input, request.page)
            image.rotate(request.rotate)
            if request.invert:
                image.invert()
            image.save(request.output, mode, request.quality, request.compression, request.depth)
        except vc.VellumcraftError as error:
            print(f"convert: {error}", file=sys.stderr)
            return 1
        width, height, _ = image.size
        dpi_x, dpi_y = image.resolution
        print(f"{request.input} -> {request.output}: {vc.SAVE_MODE_NAMES[mode]}, {width} x {height} pixels, "
              f"{dpi_x} x {dpi_y} dpi{', turned' if request.rotate % 4 else ''}"
              f"{', inverted' if request.invert else ''}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
