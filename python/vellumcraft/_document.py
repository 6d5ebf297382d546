"""Documents of many pages: the C interface's document writer."""

import ctypes
import os

from ._failure import check
from ._image import DEPTHS, _Owned, path_bytes, save_options
from ._library import PDF_SETTINGS, functions
from ._ranges import checked

ALL_PAGES = 0xFFFFFFFF
DOCUMENT_FORMAT_TIFF = 1
DOCUMENT_FORMAT_PDF = 2


class Document(_Owned):
    """A document of many pages (a CDocumentWriter): begun at a path, given pages, ended; the file appears
    whole at the end, or not at all. Keep a GdiPlus alive while adding and ending. Leaving a with block ends it
    (or, on an exception, abandons it)."""

    def __init__(self, path, format=DOCUMENT_FORMAT_TIFF, *, quality=None, depth=None, paper=None, title=None,
                 author=None):
        """A PDF (format DOCUMENT_FORMAT_PDF) takes the settings PdfDocument takes: the quality and depth of
        the pages it encodes (a page's own given to add() go first), the paper, the title and the author;
        each left out has PdfDocument's default. A TIFF takes none of them."""
        given = {"quality": quality, "depth": depth, "paper": paper, "title": title, "author": author}
        pdf = format == DOCUMENT_FORMAT_PDF
        if not pdf and any(value is not None for value in given.values()):
            raise ValueError("quality, depth, paper, title and author are a PDF's settings")
        settings = None
        if pdf:
            settings = _pdf_settings(**{name: value for name, value in given.items() if value is not None})
        super().__init__(functions.document_create(), functions.document_destroy, "vellumcraft_document_create")
        encoded, length = path_bytes(path)
        self._path = os.fspath(path)
        if pdf:
            check(self._path, functions.document_begin_pdf(self.handle, encoded, length, ctypes.byref(settings)))
        else:
            check(self._path,
                  functions.document_begin(self.handle, encoded, length, checked(format, "INT32", "format")))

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


PAPERS = {"own": 0, "a4": 1, "letter": 2}


def _utf16(text):
    return None if text is None else str(text).encode("utf-16-le") + b"\0\0"


def _pdf_settings(quality=0, depth="auto", paper="own", title=None, author=None):
    """vellumcraft_pdf_settings of the keyword values; the structure keeps its texts alive."""
    if str(depth) not in DEPTHS or paper not in PAPERS:
        raise ValueError(f"depth must be one of {list(DEPTHS)} and paper one of {list(PAPERS)}")
    return PDF_SETTINGS(checked(quality, "INT32", "quality"), DEPTHS[str(depth)], PAPERS[paper], _utf16(title),
                        _utf16(author))


class PdfDocument(_Owned):
    """A PDF document with its settings (a CPdfDocument): pages of files go in as the files hold them where
    PDF carries their data, other pages without loss (or as JPEG at a quality), each on its own sheet or
    fitted on A4 or Letter. The file appears whole at the end, or not at all. Keep a GdiPlus alive while
    adding and finishing. Leaving a with block finishes it (or, on an exception, gives it up)."""

    def __init__(self, path, quality=0, depth="auto", paper="own", title=None, author=None):
        settings = _pdf_settings(quality, depth, paper, title, author)
        super().__init__(functions.pdf_create(), functions.pdf_destroy, "vellumcraft_pdf_create")
        encoded, length = path_bytes(path)
        self._path = os.fspath(path)
        check(self._path, functions.pdf_begin(self.handle, encoded, length, ctypes.byref(settings)))

    def add_file_page(self, path, page=0):
        """Adds one page of an image file, as the file holds it where PDF can carry it."""
        encoded, length = path_bytes(path)
        check(os.fspath(path), functions.pdf_add_file_page(self.handle, encoded, length,
                                                           checked(page, "UINT", "page")))

    def add(self, image):
        """Adds the image object's page as it holds it now."""
        check(self._path, functions.pdf_add_page(self.handle, image.handle))

    @property
    def page_count(self):
        return functions.pdf_page_count(self.handle)

    def finish(self):
        """Writes the end of the document and moves it into place."""
        check(self._path, functions.pdf_finish(self.handle))

    def __exit__(self, kind, value, traceback):
        try:
            if kind is None and not self.closed:
                self.finish()
        finally:
            self.close()
