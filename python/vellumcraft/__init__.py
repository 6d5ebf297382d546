"""Vellumcraft from Python: image documents as shared 24-bit DIB blocks, over the library's C interface.

    with vellumcraft.GdiPlus():
        page = vellumcraft.Image()
        page.load("scan.tif", page=2)
        page.rotate(1)
        page.save("scan-page3.png")

Objects are let go by close(), at the end of a with block, or when they are collected. A number outside its
C type's range raises ValueError; a failed call raises VellumcraftError with the library's words for it.
"""

from ._failure import Failure, VellumcraftError, last_failure, status_name, status_text
from ._document import ALL_PAGES, DOCUMENT_FORMAT_PDF, DOCUMENT_FORMAT_TIFF, Document
from ._facts import max_pixels, page_facts, set_max_pixels
from ._image import COMPRESSIONS, DEPTHS, GdiPlus, Image
from ._library import functions as _functions

SAVE_MODE_BMP, SAVE_MODE_TIFF, SAVE_MODE_JPEG, SAVE_MODE_PNG = 1, 2, 3, 4
SAVE_MODE_NAMES = {SAVE_MODE_BMP: "BMP", SAVE_MODE_TIFF: "TIFF", SAVE_MODE_JPEG: "JPEG", SAVE_MODE_PNG: "PNG"}


def interface_version():
    """The C interface's revision that the loaded library provides."""
    return _functions.c_interface_version()


__all__ = [
    "ALL_PAGES", "DOCUMENT_FORMAT_PDF", "DOCUMENT_FORMAT_TIFF", "Document", "COMPRESSIONS", "DEPTHS", "Failure", "GdiPlus", "Image", "SAVE_MODE_BMP", "SAVE_MODE_JPEG", "SAVE_MODE_NAMES",
    "SAVE_MODE_PNG", "SAVE_MODE_TIFF", "VellumcraftError", "interface_version", "last_failure", "max_pixels",
    "page_facts", "set_max_pixels", "status_name", "status_text",
]
