"""Vellumcraft's C interface (VellumcraftC.h) from Python, with ctypes alone.

The library is found through the VELLUMCRAFT_LIBRARY environment variable (a path), else by its system
name: libvellumcraft.so.0 on Linux, Vellumcraft.dll on Windows. Only the functions the examples call are
declared here; the others follow the same pattern.
"""

import ctypes
import ctypes.util
import os

STATUS_NAMES = [
    "status_ok", "status_out_of_memory", "status_bitmap_query_failed", "status_rotate_failed",
    "status_save_failed", "status_draw_failed", "status_unsupported_save_mode", "status_null_pointer",
    "status_bad_scroll_bar", "status_unsupported_format", "status_path_conversion_failed",
    "status_imaging_failed", "status_no_image", "status_zoom_undefined", "status_no_such_page",
    "status_unsupported_save_options", "status_too_many_pixels",
]
SAVE_MODE_NAMES = {1: "BMP", 2: "TIFF", 3: "JPEG", 4: "PNG"}
# The save options' values (VELLUMCRAFT_COMPRESSION_* and VELLUMCRAFT_DEPTH_*), by the names the sample host
# takes.
COMPRESSIONS = {"default": 0, "none": 1, "lzw": 2, "ccitt3": 3, "ccitt4": 4, "rle": 5, "auto": 6}
DEPTHS = {"default": 0, "1": 1, "8": 8, "24": 24, "auto": -1}


def _load():
    path = os.environ.get("VELLUMCRAFT_LIBRARY")
    if not path:
        if os.name == "nt":
            path = "Vellumcraft.dll"
        else:
            path = ctypes.util.find_library("vellumcraft") or "libvellumcraft.so.0"
    # __cdecl on Windows, the only convention elsewhere: CDLL either way.
    return ctypes.CDLL(path)


_lib = _load()
_image = ctypes.c_void_p
_UINT, _LONG, _WORD, _INT32 = ctypes.c_uint32, ctypes.c_int32, ctypes.c_uint16, ctypes.c_int32


class _RECT(ctypes.Structure):
    _fields_ = [("left", _LONG), ("top", _LONG), ("right", _LONG), ("bottom", _LONG)]


def _declare(name, result, *arguments):
    function = getattr(_lib, "vellumcraft_" + name)
    function.restype = result
    function.argtypes = list(arguments)
    return function


_version = _declare("c_interface_version", _UINT)
_gdiplus_start = _declare("gdiplus_start", ctypes.c_void_p)
_gdiplus_stop = _declare("gdiplus_stop", None, ctypes.c_void_p)
_create = _declare("create", _image)
_destroy = _declare("destroy", None, _image)
_page_count_get = _declare("page_count_get", None, _image, ctypes.POINTER(_UINT))
_image_dimensions_get = _declare("image_dimensions_get", None, _image, ctypes.POINTER(_LONG),
                                 ctypes.POINTER(_LONG), ctypes.POINTER(_WORD))
_image_resolution_get = _declare("image_resolution_get", None, _image, ctypes.POINTER(_LONG),
                                 ctypes.POINTER(_LONG))
_load_file_page = _declare("load_file_page", ctypes.c_int, _image, ctypes.c_char_p, _UINT, _UINT)
_get_save_mode = _declare("get_save_mode", ctypes.c_int, _image, ctypes.c_char_p, ctypes.POINTER(_INT32))
_save_file = _declare("save_file", ctypes.c_int, _image, ctypes.c_char_p, _UINT, _INT32)


class _SaveOptions(ctypes.Structure):
    _fields_ = [("quality", _INT32), ("compression", _INT32), ("depth", _INT32)]


_save_file_with_options = _declare("save_file_with_options", ctypes.c_int, _image, ctypes.c_char_p, _UINT, _INT32,
                                   ctypes.POINTER(_SaveOptions))
_rotate_multiple_90 = _declare("rotate_multiple_90", ctypes.c_int, _image, _UINT)
_IP_contrast_invert = _declare("IP_contrast_invert", ctypes.c_int, _image)
# Revision 2: pages in memory.
_load_memory_page = _declare("load_memory_page", ctypes.c_int, _image, ctypes.c_char_p, ctypes.c_size_t, _UINT)
_save_memory = _declare("save_memory", ctypes.c_int, _image, _INT32, ctypes.POINTER(ctypes.c_void_p),
                        ctypes.POINTER(ctypes.c_size_t))
_memory_free = _declare("memory_free", None, ctypes.c_void_p)
_load_file_page_wide = _declare("load_file_page_wide", ctypes.c_int, _image, ctypes.c_char_p, _UINT, _UINT)
_crop = _declare("crop", ctypes.c_int, _image, _RECT)
_flip_horizontal = _declare("flip_horizontal", ctypes.c_int, _image)
_flip_vertical = _declare("flip_vertical", ctypes.c_int, _image)
_scale_to = _declare("scale_to", ctypes.c_int, _image, _UINT, _UINT)
_fit_within = _declare("fit_within", ctypes.c_int, _image, _UINT, _UINT)
_save_file_wide = _declare("save_file_wide", ctypes.c_int, _image, ctypes.c_char_p, _UINT, _INT32,
                          ctypes.POINTER(_SaveOptions))

# Documents of many pages (C interface revision 2).
_document = ctypes.c_void_p
ALL_PAGES = 0xFFFFFFFF
DOCUMENT_FORMAT_TIFF = 1
DOCUMENT_FORMAT_PDF = 2


_document_create = _declare("document_create", _document)
_document_destroy = _declare("document_destroy", None, _document)
_document_begin = _declare("document_begin", ctypes.c_int, _document, ctypes.c_char_p, _UINT, _INT32)
_document_page_add = _declare("document_page_add", ctypes.c_int, _document, _image, ctypes.POINTER(_SaveOptions))
_document_pages_add_from_file = _declare("document_pages_add_from_file", ctypes.c_int, _document, ctypes.c_char_p,
                                         _UINT, _UINT, _UINT)
_document_end = _declare("document_end", ctypes.c_int, _document)
_document_page_count = _declare("document_page_count", _UINT, _document)


class VellumcraftError(Exception):
    """A call answered a status other than status_ok."""

    def __init__(self, what, status):
        name = STATUS_NAMES[status] if 0 <= status < len(STATUS_NAMES) else str(status)
        super().__init__(f"{what}: {name}")
        self.status = status


def _check(what, status):
    if status != 0:
        raise VellumcraftError(what, status)


def _path_bytes(path):
    # Linux: the name's own bytes, the ANSI code page being UTF-8 there.
    return os.fsencode(path)


def _path_units(path):
    # Windows: UTF-16 units, so that a name outside the ANSI code page opens too.
    encoded = str(path).encode("utf-16-le", "surrogatepass")
    return encoded, len(encoded) // 2


def interface_version():
    return _version()


class GdiPlus:
    """GDI+ for the library's calls that need it, started on entry and stopped on exit."""

    def __enter__(self):
        self._handle = _gdiplus_start()
        if not self._handle:
            raise MemoryError("vellumcraft_gdiplus_start")
        return self

    def __exit__(self, *exception):
        _gdiplus_stop(self._handle)


class Image:
    """An image object: one page and its view, let go by close() or at the end of a with block."""

    def __init__(self):
        self._handle = _create()
        if not self._handle:
            raise MemoryError("vellumcraft_create")

    def close(self):
        if self._handle:
            _destroy(self._handle)
            self._handle = None

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def load(self, path, page=0):
        if os.name == "nt":
            units, length = _path_units(path)
            _check(str(path), _load_file_page_wide(self._handle, units, length, page))
        else:
            encoded = _path_bytes(path)
            _check(str(path), _load_file_page(self._handle, encoded, len(encoded), page))

    def save(self, path, mode, quality=0, compression="default", depth="default"):
        """Saves the page; quality (1 to 100, JPEG), compression (a COMPRESSIONS name, TIFF) and depth (a DEPTHS
        name) as vellumcraft_save_file_with_options() takes them. All defaults save as vellumcraft_save_file()."""
        plain = quality == 0 and compression == "default" and depth == "default"
        options = None if plain else _SaveOptions(quality, COMPRESSIONS[compression], DEPTHS[depth])
        if os.name == "nt":
            units, length = _path_units(path)
            _check(str(path), _save_file_wide(self._handle, units, length, mode,
                                              None if plain else ctypes.byref(options)))
            return
        encoded = _path_bytes(path)
        if plain:
            _check(str(path), _save_file(self._handle, encoded, len(encoded), mode))
            return
        _check(str(path), _save_file_with_options(self._handle, encoded, len(encoded), mode, ctypes.byref(options)))

    def load_bytes(self, data, page=0):
        """Loads a page from a file's bytes (bytes, bytearray or anything with the buffer protocol)."""
        data = bytes(data)
        _check("bytes", _load_memory_page(self._handle, data, len(data), page))

    def save_bytes(self, mode):
        """The page as a file's bytes in one of the output formats."""
        pointer, length = ctypes.c_void_p(), ctypes.c_size_t()
        _check("bytes", _save_memory(self._handle, mode, ctypes.byref(pointer), ctypes.byref(length)))
        try:
            return ctypes.string_at(pointer, length.value)
        finally:
            _memory_free(pointer)

    def rotate(self, quarter_turns):
        _check("rotate", _rotate_multiple_90(self._handle, quarter_turns))

    def flip(self, horizontally=True):
        _check("flip", (_flip_horizontal if horizontally else _flip_vertical)(self._handle))

    def crop(self, left, top, right, bottom):
        """Keeps the inclusive rectangle (left, top) to (right, bottom)."""
        _check("crop", _crop(self._handle, _RECT(left, top, right, bottom)))

    def scale(self, width, height):
        _check("scale", _scale_to(self._handle, width, height))

    def fit(self, width, height):
        """Scales down to fit within width x height, keeping the aspect ratio; never enlarges."""
        _check("fit", _fit_within(self._handle, width, height))

    def invert(self):
        _check("invert", _IP_contrast_invert(self._handle))

    def save_mode(self, extension):
        """The output format an extension (upper case, no dot) names, or None."""
        mode = _INT32()
        status = _get_save_mode(self._handle, extension.encode("ascii", "replace"), ctypes.byref(mode))
        return mode.value if status == 0 else None

    @property
    def page_count(self):
        count = _UINT()
        _page_count_get(self._handle, ctypes.byref(count))
        return count.value

    @property
    def size(self):
        width, height, bits = _LONG(), _LONG(), _WORD()
        _image_dimensions_get(self._handle, ctypes.byref(width), ctypes.byref(height), ctypes.byref(bits))
        return width.value, height.value, bits.value

    @property
    def resolution(self):
        x, y = _LONG(), _LONG()
        _image_resolution_get(self._handle, ctypes.byref(x), ctypes.byref(y))
        return x.value, y.value


# Page facts and the pixel limit (C interface revision 2).
class PageFacts(ctypes.Structure):
    """vellumcraft_page_facts: one page's facts, read without decoding it."""

    _fields_ = [("width", _LONG), ("height", _LONG), ("bits_per_pixel", _WORD), ("resolution_x", _LONG),
                ("resolution_y", _LONG), ("page_count", _UINT), ("orientation", _WORD)]


_page_facts_get = _declare("page_facts_get", ctypes.c_int, ctypes.c_char_p, _UINT, _UINT,
                           ctypes.POINTER(PageFacts))
_max_pixels_set = _declare("max_pixels_set", None, ctypes.c_uint64)
_max_pixels_get = _declare("max_pixels_get", ctypes.c_uint64)


def page_facts(path, page=0):
    """The facts of page `page` (from 0) of the file, without decoding it."""
    name = _path_bytes(path)
    facts = PageFacts()
    _check(f"page facts of {path}", _page_facts_get(name, len(name), page, ctypes.byref(facts)))
    return facts


def set_max_pixels(pixels):
    """The most pixels one page may have, process-wide; 0 for no limit."""
    _max_pixels_set(pixels)


def max_pixels():
    return _max_pixels_get()
class Document:
    """A document of many pages (a CDocumentWriter): begun at a path, given pages, ended; the file appears
    whole at the end, or not at all. Keep a GdiPlus alive while adding and ending."""

    def __init__(self, path, format=DOCUMENT_FORMAT_TIFF):
        self._handle = _document_create()
        if not self._handle:
            raise MemoryError("vellumcraft_document_create")
        encoded = _path_bytes(path)
        self._path = str(path)
        _check(self._path, _document_begin(self._handle, encoded, len(encoded), format))

    def add(self, image, quality=0, compression=0, depth=0):
        """Adds the image object's page, encoded at once with the options."""
        options = _SaveOptions(quality, compression, depth)
        _check(self._path, _document_page_add(self._handle, image._handle, ctypes.byref(options)))

    def add_file(self, path, first_page=0, count=ALL_PAGES):
        """Adds pages of an image file as the file holds them."""
        encoded = _path_bytes(path)
        _check(str(path), _document_pages_add_from_file(self._handle, encoded, len(encoded), first_page, count))

    @property
    def page_count(self):
        return _document_page_count(self._handle)

    def end(self):
        """Writes the document and moves it into place."""
        _check(self._path, _document_end(self._handle))

    def close(self):
        """Lets the writer go; a document not ended is abandoned and nothing is written."""
        if self._handle:
            _document_destroy(self._handle)
            self._handle = None

    def __enter__(self):
        return self

    def __exit__(self, kind, value, traceback):
        try:
            if kind is None and self._handle:
                self.end()
        finally:
            self.close()
