#!/usr/bin/env python3
"""document.py OUT.tif IN...: every page of every IN, as each file holds it, into one TIFF document that
appears whole at the end, through the C interface's document writer; prints the document and its page count
as `vellumcraft pages` does. Exits with 1 when a file fails and leaves OUT as it was."""

import os
import sys

try:
    import vellumcraft as vc
except ModuleNotFoundError:  # not installed: the package of the source tree
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
    import vellumcraft as vc


def main(arguments):
    if len(arguments) < 2:
        print("usage: document.py OUT.tif IN...", file=sys.stderr)
        return 2
    target, files = arguments[0], arguments[1:]
    with vc.GdiPlus():
        try:
            with vc.Document(target) as document:
                for path in files:
                    document.add_file(path)
                pages = document.page_count
        except vc.VellumcraftError as error:
            print(f"document.py: {error}", file=sys.stderr)
            return 1
    print(f"{target}: {pages} page{'' if pages == 1 else 's'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
