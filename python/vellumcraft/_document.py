"""Documents of many pages: the C interface's document writer."""

import ctypes
import os

from ._failure import check
from ._image import _Owned, path_bytes, save_options
from ._library import functions
from ._ranges import checked

ALL_PAGES = 0xFFFFFFFF
DOCUMENT_FORMAT_TIFF = 1
DOCUMENT_FORMAT_PDF = 2


class Document(_Owned):
    """A document of many pages (a CDocumentWriter): begun at a path, given pages, ended; the file appears
    whole at the end, or not at all. Keep a GdiPlus alive while adding and ending. Leaving a with block ends it
    (or, on an exception, abandons it)."""

    def __init__(self, path, format=DOCUMENT_FORMAT_TIFF):
        super().__init__(functions.document_create(), functions.document_destroy, "vellumcraft_document_create")
        encoded, length = path_bytes(path)
        self._path = os.fspath(path)
        check(self._path, functions.document_begin(self.handle, encoded, length, checked(format, "INT32", "format")))

    def add(self, image, quality=0, compression="default", depth="default"):
        """Adds the image object's page, encoded at once with the save options."""
        options = save_options(quality, compression, depth)
        check(self._path, functions.document_page_add(self.handle, image.handle,
                                                      None if options is None else ctypes.byref(options)))

    def add_file(self, path, first_page=0, count=ALL_PAGES):
        """Adds pages of an image file as the file holds them."""
        encoded, length = path_bytes(path)
        check(os.fspath(path), functions.document_pages_add_from_file(
            self.handle, encoded, length, checked(first_page, "UINT", "first_page"), checked(count, "UINT", "count")))

    @property
    def page_count(self):
        return functions.document_page_count(self.handle)

    def end(self):
        """Writes the document and moves it into place."""
        check(self._path, functions.document_end(self.handle))

    def __exit__(self, kind, value, traceback):
        try:
            if kind is None and not self.closed:
                self.end()
        finally:
            self.close()
