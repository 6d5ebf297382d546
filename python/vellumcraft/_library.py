"""Finding the library and declaring its C functions.

The library is looked for, in this order: the path in the VELLUMCRAFT_LIBRARY environment variable; a copy
beside this module (libvellumcraft.so.0 or Vellumcraft.dll); the installed library by its system name.

Every C function the binding calls is a row of FUNCTIONS: its name without the `vellumcraft_` prefix, its
result type and its argument types. A function of a later revision of the C interface is declared when the
loaded library has it (see `declared`), so that the module still loads against an older library.
"""

import ctypes
import ctypes.util
import os

UINT = ctypes.c_uint32
INT = ctypes.c_int32
LONG = ctypes.c_int32
WORD = ctypes.c_uint16
DWORD = ctypes.c_uint32
INT32 = ctypes.c_int32
HANDLE = ctypes.c_void_p  # an image object, a GDI+ bracket or an HGLOBAL


class RECT(ctypes.Structure):
    _fields_ = [("left", LONG), ("top", LONG), ("right", LONG), ("bottom", LONG)]


class POINT(ctypes.Structure):
    _fields_ = [("x", LONG), ("y", LONG)]


class FAILURE(ctypes.Structure):
    """vellumcraft_failure."""

    _fields_ = [("status", INT32), ("gdiplus_status", INT32), ("system_error", DWORD)]


class SAVE_OPTIONS(ctypes.Structure):
    """vellumcraft_save_options."""

    _fields_ = [("quality", INT32), ("compression", INT32), ("depth", INT32)]


class PDF_SETTINGS(ctypes.Structure):
    """vellumcraft_pdf_settings; the title and author are NUL-terminated UTF-16 units."""

    _fields_ = [("quality", INT32), ("depth", INT32), ("paper", INT32), ("title", ctypes.c_char_p),
                ("author", ctypes.c_char_p)]


class LOAD_OPTIONS(ctypes.Structure):
    """vellumcraft_load_options."""

    _fields_ = [("page", UINT), ("upright", INT32), ("background", DWORD), ("fit_width", UINT), ("fit_height", UINT)]


class PAGE_FACTS(ctypes.Structure):
    """vellumcraft_page_facts: one page's facts, read without decoding it."""

    _fields_ = [("width", LONG), ("height", LONG), ("bits_per_pixel", WORD), ("resolution_x", LONG),
                ("resolution_y", LONG), ("page_count", UINT), ("orientation", WORD)]


def _pointer(kind):
    return ctypes.POINTER(kind)


FUNCTIONS = {
    # revision 1
    "c_interface_version": (UINT, []),
    "gdiplus_start": (HANDLE, []),
    "gdiplus_stop": (None, [HANDLE]),
    "create": (HANDLE, []),
    "copy": (HANDLE, [HANDLE]),
    "assign": (None, [HANDLE, HANDLE]),
    "destroy": (None, [HANDLE]),
    "image_is_valid": (ctypes.c_int, [HANDLE]),
    "page_count_get": (None, [HANDLE, _pointer(UINT)]),
    "image_dimensions_get": (None, [HANDLE, _pointer(LONG), _pointer(LONG), _pointer(WORD)]),
    "image_rect_get": (None, [HANDLE, _pointer(RECT)]),
    "image_resolution_get": (None, [HANDLE, _pointer(LONG), _pointer(LONG)]),
    "image_resolution_set": (None, [HANDLE, LONG, LONG]),
    "load_file": (ctypes.c_int, [HANDLE, ctypes.c_char_p, UINT]),
    "load_file_page": (ctypes.c_int, [HANDLE, ctypes.c_char_p, UINT, UINT]),
    "image_import_DIB": (ctypes.c_int, [HANDLE, HANDLE]),
    "image_DIB_pntr_get": (None, [HANDLE, _pointer(HANDLE)]),
    "DIB_area_size_get": (None, [HANDLE, _pointer(DWORD)]),
    "DIB_area_get": (ctypes.c_int, [HANDLE, ctypes.c_void_p]),
    "get_save_mode": (ctypes.c_int, [HANDLE, ctypes.c_char_p, _pointer(INT32)]),
    "save_file": (ctypes.c_int, [HANDLE, ctypes.c_char_p, UINT, INT32]),
    "rotate_multiple_90": (ctypes.c_int, [HANDLE, UINT]),
    "IP_contrast_invert": (ctypes.c_int, [HANDLE]),
    "device_rect_set": (None, [HANDLE, RECT]),
    "device_rect_get": (None, [HANDLE, _pointer(RECT)]),
    "display_zoom_set": (None, [HANDLE, UINT]),
    "display_zoom_describe": (ctypes.c_int, [HANDLE, RECT, _pointer(UINT)]),
    "display_device_to_image": (None, [HANDLE, _pointer(POINT)]),
    "display_image_to_device": (None, [HANDLE, _pointer(POINT)]),
    # revision 2
    "save_file_with_options": (ctypes.c_int, [HANDLE, ctypes.c_char_p, UINT, INT32, _pointer(SAVE_OPTIONS)]),
    "page_facts_get": (ctypes.c_int, [ctypes.c_char_p, UINT, UINT, _pointer(PAGE_FACTS)]),
    "max_pixels_set": (None, [ctypes.c_uint64]),
    "max_pixels_get": (ctypes.c_uint64, []),
    "load_memory_page": (ctypes.c_int, [HANDLE, ctypes.c_char_p, ctypes.c_size_t, UINT]),
    "save_memory": (ctypes.c_int, [HANDLE, INT32, _pointer(ctypes.c_void_p), _pointer(ctypes.c_size_t)]),
    "memory_free": (None, [ctypes.c_void_p]),
    "load_file_page_wide": (ctypes.c_int, [HANDLE, ctypes.c_char_p, UINT, UINT]),
    "save_file_wide": (ctypes.c_int, [HANDLE, ctypes.c_char_p, UINT, INT32, _pointer(SAVE_OPTIONS)]),
    "crop": (ctypes.c_int, [HANDLE, RECT]),
    "flip_horizontal": (ctypes.c_int, [HANDLE]),
    "flip_vertical": (ctypes.c_int, [HANDLE]),
    "scale_to": (ctypes.c_int, [HANDLE, UINT, UINT]),
    "fit_within": (ctypes.c_int, [HANDLE, UINT, UINT]),
    "load_file_options": (ctypes.c_int, [HANDLE, ctypes.c_char_p, UINT, _pointer(LOAD_OPTIONS), _pointer(UINT)]),
    "load_memory_options": (ctypes.c_int, [HANDLE, ctypes.c_char_p, ctypes.c_size_t, _pointer(LOAD_OPTIONS),
                                           _pointer(UINT)]),
    "document_create": (HANDLE, []),
    "document_destroy": (None, [HANDLE]),
    "document_begin": (ctypes.c_int, [HANDLE, ctypes.c_char_p, UINT, INT32]),
    "document_begin_pdf": (ctypes.c_int, [HANDLE, ctypes.c_char_p, UINT, _pointer(PDF_SETTINGS)]),
    "document_page_add": (ctypes.c_int, [HANDLE, HANDLE, _pointer(SAVE_OPTIONS)]),
    "document_pages_add_from_file": (ctypes.c_int, [HANDLE, ctypes.c_char_p, UINT, UINT, UINT]),
    "document_end": (ctypes.c_int, [HANDLE]),
    "document_page_count": (UINT, [HANDLE]),
    "pdf_create": (HANDLE, []),
    "pdf_destroy": (None, [HANDLE]),
    "pdf_begin": (ctypes.c_int, [HANDLE, ctypes.c_char_p, UINT, _pointer(PDF_SETTINGS)]),
    "pdf_add_file_page": (ctypes.c_int, [HANDLE, ctypes.c_char_p, UINT, UINT]),
    "pdf_add_page": (ctypes.c_int, [HANDLE, HANDLE]),
    "pdf_finish": (ctypes.c_int, [HANDLE]),
    "pdf_page_count": (UINT, [HANDLE]),
    "status_name": (ctypes.c_char_p, [ctypes.c_int]),
    "status_text": (ctypes.c_char_p, [ctypes.c_int]),
    "gdiplus_status_name": (ctypes.c_char_p, [INT32]),
    "last_failure_get": (None, [_pointer(FAILURE)]),
}


def _candidates():
    explicit = os.environ.get("VELLUMCRAFT_LIBRARY")
    if explicit:
        yield explicit
        return
    here = os.path.dirname(os.path.abspath(__file__))
    names = ["Vellumcraft.dll"] if os.name == "nt" else ["libvellumcraft.so.0", "libvellumcraft.so"]
    for name in names:
        beside = os.path.join(here, name)
        if os.path.exists(beside):
            yield beside
    yield ctypes.util.find_library("vellumcraft") or names[0]


def _load():
    failures = []
    for candidate in _candidates():
        try:
            # __cdecl on Windows, the only convention elsewhere: CDLL either way.
            return ctypes.CDLL(candidate)
        except OSError as error:
            failures.append(f"{candidate}: {error}")
    raise ImportError("the Vellumcraft library was not found (" + "; ".join(failures) + "); install libvellumcraft0 "
                      "or set VELLUMCRAFT_LIBRARY to its path")


library = _load()


class _Functions:
    """The declared functions as attributes, `functions.load_file(...)`."""


functions = _Functions()
for _name, (_result, _arguments) in FUNCTIONS.items():
    _function = getattr(library, "vellumcraft_" + _name, None)
    if _function is None:
        continue
    _function.restype = _result
    _function.argtypes = _arguments
    setattr(functions, _name, _function)


def declared(name):
    """Whether the loaded library has the function `name` (an older library lacks the later revisions')."""
    return hasattr(functions, name)
