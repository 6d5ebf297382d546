"""Image objects and the GDI+ bracket."""

import ctypes
import os
import weakref

from ._failure import STATUS_NO_IMAGE, VellumcraftError, check
from ._library import DWORD, HANDLE, INT32, LOAD_OPTIONS, LONG, RECT, SAVE_OPTIONS, UINT, WORD, functions
from ._ranges import checked


# The save options' values (VELLUMCRAFT_COMPRESSION_* and VELLUMCRAFT_DEPTH_*), by the names the sample host takes.
COMPRESSIONS = {"default": 0, "none": 1, "lzw": 2, "ccitt3": 3, "ccitt4": 4, "rle": 5, "auto": 6}
DEPTHS = {"default": 0, "1": 1, "8": 8, "24": 24, "auto": -1}


def path_bytes(path):
    # The library takes paths in the ANSI code page: UTF-8 on Linux, the system's code page on Windows.
    encoded = os.fsencode(path) if os.name != "nt" else os.fspath(path).encode("mbcs")
    return encoded, checked(len(encoded), "UINT", "the path's length")


def path_units(path):
    # Windows: UTF-16 units, so that a name outside the ANSI code page opens too.
    encoded = os.fspath(path).encode("utf-16-le", "surrogatepass")
    return encoded, checked(len(encoded) // 2, "UINT", "the path's length")


def save_options(quality, compression, depth):
    """The C record of the save options, or None for all defaults (a plain save)."""
    if quality == 0 and compression == "default" and str(depth) == "default":
        return None
    if compression not in COMPRESSIONS or str(depth) not in DEPTHS:
        raise ValueError(f"compression must be one of {list(COMPRESSIONS)} and depth one of {list(DEPTHS)}")
    return SAVE_OPTIONS(checked(quality, "INT32", "quality"), COMPRESSIONS[compression], DEPTHS[str(depth)])


class _Owned:
    """A handle let go by its C function exactly once: by close(), at the end of a with block, or by the
    finalizer when the object is collected, on whatever thread that happens (the library's process-wide state
    is guarded)."""

    def __init__(self, handle, release, what):
        if not handle:
            raise MemoryError(what)
        self._handle = handle
        self._finalizer = weakref.finalize(self, release, handle)

    def close(self):
        self._finalizer()

    @property
    def closed(self):
        return not self._finalizer.alive

    @property
    def handle(self):
        """The C handle; ValueError once closed."""
        if not self._finalizer.alive:
            raise ValueError(f"{type(self).__name__} is closed")
        return self._handle

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


class GdiPlus(_Owned):
    """A live Vellumcrafting::CGdiPlusInit: keep one alive around loads, saves and turns."""

    def __init__(self):
        super().__init__(functions.gdiplus_start(), functions.gdiplus_stop, "vellumcraft_gdiplus_start")


class Image(_Owned):
    """An image object: one page in a DIB block that copies share, and the state of its view."""

    def __init__(self, _handle=None):
        handle = _handle if _handle is not None else functions.create()
        super().__init__(handle, functions.destroy, "vellumcraft_create")

    def copy(self):
        """A copy that shares this object's block (no pixel is copied)."""
        return Image(functions.copy(self.handle))

    # Loading and saving

    def load(self, path, page=None):
        """Loads the first page of an image file, or page `page` (from 0). Needs GDI+."""
        if os.name == "nt":
            units, length = path_units(path)
            number = checked(page or 0, "UINT", "page")
            check(os.fspath(path), functions.load_file_page_wide(self.handle, units, length, number))
            return
        encoded, length = path_bytes(path)
        if page is None:
            check(os.fspath(path), functions.load_file(self.handle, encoded, length))
        else:
            number = checked(page, "UINT", "page")
            check(os.fspath(path), functions.load_file_page(self.handle, encoded, length, number))

    def save_mode(self, extension):
        """The output format an extension (upper case, no dot, such as "PNG") names, or None."""
        mode = INT32()
        status = functions.get_save_mode(self.handle, extension.encode("ascii", "replace"), ctypes.byref(mode))
        return mode.value if status == 0 else None

    def save(self, path, mode=None, quality=0, compression="default", depth="default"):
        """Saves the page; `mode` is a save mode, a format's extension ("PNG"), or None for the path's own
        extension in any case. `quality` (1 to 100, JPEG), `compression` (a COMPRESSIONS name, TIFF) and `depth` (a
        DEPTHS name) are the save options; all defaults save as vellumcraft_save_file() does. Needs GDI+."""
        if mode is None:
            mode = os.path.splitext(os.fspath(path))[1].lstrip(".")
        if isinstance(mode, str):
            mode = self.save_mode(mode.upper()) or 0
        number = checked(mode, "INT32", "mode")
        options = save_options(quality, compression, depth)
        if os.name == "nt":
            units, length = path_units(path)
            check(os.fspath(path), functions.save_file_wide(self.handle, units, length, number,
                                                            None if options is None else ctypes.byref(options)))
            return
        encoded, length = path_bytes(path)
        if options is None:
            check(os.fspath(path), functions.save_file(self.handle, encoded, length, number))
            return
        check(os.fspath(path),
              functions.save_file_with_options(self.handle, encoded, length, number, ctypes.byref(options)))

    def load_bytes(self, data, page=0):
        """Loads page `page` from a file's bytes (bytes, bytearray or anything with the buffer protocol)."""
        data = bytes(data)
        check("bytes", functions.load_memory_page(self.handle, data, len(data), checked(page, "UINT", "page")))

    def load_with(self, source, page=0, upright=False, background=0, fit=None):
        """Loads page `page` from a path or from a file's bytes, turned upright as the file's orientation says if
        asked, over a `background` colour (0xRRGGBB) under transparency, fitted within fit=(width, height) if
        given; answers the file's orientation (1 to 8). Needs GDI+."""
        fit_width, fit_height = fit or (0, 0)
        rgb = checked(background, "UINT", "background") & 0xFFFFFF
        colorref = (rgb >> 16) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16)
        options = LOAD_OPTIONS(checked(page, "UINT", "page"), 1 if upright else 0, colorref,
                               checked(fit_width, "UINT", "fit"), checked(fit_height, "UINT", "fit"))
        orientation = UINT()
        if isinstance(source, (bytes, bytearray, memoryview)):
            data = bytes(source)
            check("bytes", functions.load_memory_options(self.handle, data, len(data), ctypes.byref(options),
                                                         ctypes.byref(orientation)))
        else:
            encoded, length = path_bytes(source)
            check(os.fspath(source), functions.load_file_options(self.handle, encoded, length, ctypes.byref(options),
                                                                 ctypes.byref(orientation)))
        return orientation.value

    def save_bytes(self, mode):
        """The page as a file's bytes in one of the output formats (a save mode)."""
        pointer, length = ctypes.c_void_p(), ctypes.c_size_t()
        check("bytes", functions.save_memory(self.handle, checked(mode, "INT32", "mode"), ctypes.byref(pointer),
                                             ctypes.byref(length)))
        try:
            return ctypes.string_at(pointer, length.value)
        finally:
            functions.memory_free(pointer)

    # Editing

    def rotate(self, quarter_turns):
        """Turns the page clockwise by quarter turns (0 … 2**32 - 1; only the count modulo 4 counts)."""
        check("rotate", functions.rotate_multiple_90(self.handle, checked(quarter_turns, "UINT", "quarter_turns")))

    def flip(self, horizontally=True):
        check("flip", (functions.flip_horizontal if horizontally else functions.flip_vertical)(self.handle))

    def crop(self, left, top, right, bottom):
        """Keeps the inclusive rectangle (left, top) to (right, bottom)."""
        rect = RECT(*(checked(v, "LONG", name) for v, name in
                      ((left, "left"), (top, "top"), (right, "right"), (bottom, "bottom"))))
        check("crop", functions.crop(self.handle, rect))

    def scale(self, width, height):
        check("scale", functions.scale_to(self.handle, checked(width, "UINT", "width"),
                                          checked(height, "UINT", "height")))

    def fit(self, width, height):
        """Scales down to fit within width x height, keeping the aspect ratio; never enlarges."""
        check("fit", functions.fit_within(self.handle, checked(width, "UINT", "width"),
                                          checked(height, "UINT", "height")))

    def invert(self):
        """Inverts the page in place, for every object that shares its block."""
        check("invert", functions.IP_contrast_invert(self.handle))

    # Queries

    @property
    def is_valid(self):
        return bool(functions.image_is_valid(self.handle))

    @property
    def page_count(self):
        count = UINT()
        functions.page_count_get(self.handle, ctypes.byref(count))
        return count.value

    @property
    def size(self):
        """(width, height, bits per pixel); zeros with no page."""
        width, height, bits = LONG(), LONG(), WORD()
        functions.image_dimensions_get(self.handle, ctypes.byref(width), ctypes.byref(height), ctypes.byref(bits))
        return width.value, height.value, bits.value

    @property
    def resolution(self):
        """(x, y) in dots per inch; setting it changes what a save writes."""
        x, y = LONG(), LONG()
        functions.image_resolution_get(self.handle, ctypes.byref(x), ctypes.byref(y))
        return x.value, y.value

    @resolution.setter
    def resolution(self, value):
        x, y = value
        functions.image_resolution_set(self.handle, checked(x, "LONG", "x"), checked(y, "LONG", "y"))

    @property
    def dib_handle(self):
        """The DIB block's handle (its address) as an int, or 0 with no page: valid while a holder keeps it."""
        dib = HANDLE()
        functions.image_DIB_pntr_get(self.handle, ctypes.byref(dib))
        return dib.value or 0

    def rows(self):
        """A copy of the page's rows as bytes: bottom-up, blue-green-red, each padded to 4 bytes."""
        size = DWORD()
        functions.DIB_area_size_get(self.handle, ctypes.byref(size))
        if not self.is_valid:
            raise VellumcraftError("rows", STATUS_NO_IMAGE)
        buffer = ctypes.create_string_buffer(size.value)
        check("rows", functions.DIB_area_get(self.handle, buffer))
        return buffer.raw

    def pixels(self, writable=False):
        """The page's pixels as a NumPy array of shape (height, width, 3), blue-green-red, top row first, over
        the DIB block itself (no pixel is copied). The array holds a copy of this image object of its own, so the
        block lives as long as the array, whatever this object loads or turns meanwhile; an inversion of the
        block (by any holder) shows in it. Writing needs `writable=True` and changes the page for every holder."""
        from ._pixels import pixel_view

        return pixel_view(self, writable)
