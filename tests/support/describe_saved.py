#!/usr/bin/env python3
"""Describes how a saved file stores its pixels, as readers nobody here wrote see it.

    describe_saved.py FILE

Prints one line of key=value facts: the format and Pillow's mode; for TIFF the compression, photometric
interpretation, bits a sample and samples a pixel (Pillow's tags); for PNG the bit depth and colour type of
its IHDR chunk; for JPEG the components and the first entry of the first quantization table; for BMP the
bits a pixel. Exits 1 when Pillow cannot read the file.
"""
import struct
import sys

from PIL import Image


def main(path):
    with Image.open(path) as image:
        image.load()
        facts = {"format": image.format, "mode": image.mode}
        if image.format == "TIFF":
            tags = image.tag_v2
            facts["compression"] = image.info.get("compression", "?")
            facts["photometric"] = tags.get(262)
            facts["bits"] = tags.get(258)[0] if isinstance(tags.get(258), tuple) else tags.get(258)
            facts["samples"] = tags.get(277)
        elif image.format == "PNG":
            with open(path, "rb") as raw:
                head = raw.read(33)
            facts["bits"], facts["colour_type"] = head[24], head[25]
        elif image.format == "JPEG":
            facts["components"] = len(image.getbands())
            facts["q0"] = image.quantization[0][0]
        elif image.format == "BMP":
            with open(path, "rb") as raw:
                head = raw.read(30)
            facts["bits"] = struct.unpack("<H", head[28:30])[0]
    print(" ".join(f"{key}={value}" for key, value in facts.items()))


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except Exception as error:  # noqa: BLE001 - any failure to read is the answer
        print(f"unreadable: {error}", file=sys.stderr)
        sys.exit(1)
