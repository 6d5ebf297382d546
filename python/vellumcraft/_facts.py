"""Page facts without decoding, and the process-wide pixel limit."""

import ctypes
import os

from ._failure import check
from ._image import path_bytes
from ._library import PAGE_FACTS, functions
from ._ranges import checked


def page_facts(path, page=0):
    """The facts of page `page` (from 0) of the file, read without decoding it: width, height, bits_per_pixel,
    resolution_x, resolution_y, page_count and orientation (1 to 8). Needs GDI+."""
    encoded, length = path_bytes(path)
    facts = PAGE_FACTS()
    check(f"page facts of {os.fspath(path)}",
          functions.page_facts_get(encoded, length, checked(page, "UINT", "page"), ctypes.byref(facts)))
    return facts


def set_max_pixels(pixels):
    """The most pixels one page may have, process-wide; 0 for no limit."""
    functions.max_pixels_set(checked(pixels, "UINT64", "pixels"))


def max_pixels():
    """The pixel limit in force (0: none)."""
    return functions.max_pixels_get()
