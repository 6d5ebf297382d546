/// @file VellumcraftC.h
/// @brief Vellumcraft's C interface: the two classes of Vellumcraft.h as plain C functions over opaque handles,
/// for hosts of any compiler and language.
///
/// The classes export C++ names, which only a host built by the compiler that built the library can link. The
/// functions here are exported by the same DLL (`Vellumcraft.dll`, with the import libraries `libVellumcraft.dll.a`
/// for mingw-w64 and `Vellumcraft.lib` for Visual Studio) and the same shared library (`libvellumcraft.so`), in
/// C99 with C linkage and the `__cdecl` calling convention on Windows, so that Visual Studio, C#, Delphi, Python's
/// `ctypes` or Rust can call them.
///
/// Each function is one call of the member of the same name (the member's documentation gives its behaviour,
/// its statuses and its needs, GDI+ among them) on the object behind a ::vellumcraft_image handle. What the C
/// interface adds:
/// - a handle made by vellumcraft_create() or vellumcraft_copy() and let go by vellumcraft_destroy();
/// - a null handle, or a null pointer where the member takes a reference for its result, makes a function that
///   returns a status answer ::VELLUMCRAFT_STATUS_NULL_POINTER and change nothing, and makes any other function
///   do nothing (vellumcraft_image_is_valid() answers 0);
/// - no C++ exception ever leaves a function.
///
/// Functions are only ever added, never changed or removed: ::VELLUMCRAFT_C_INTERFACE_VERSION counts the additions,
/// and vellumcraft_c_interface_version() tells which the loaded library has.
#ifndef VELLUMCRAFT_C_H
#define VELLUMCRAFT_C_H

#ifdef _WIN32
#include <windows.h>
#else
#include <vcplatform/windows.h>
#endif

#include <stdint.h>

#include "VellumcraftVersion.h"

#if defined(_WIN32)
#if defined(VELLUMCRAFT_BUILDING)
#define VELLUMCRAFT_C_API __declspec(dllexport)
#else
#define VELLUMCRAFT_C_API __declspec(dllimport)
#endif
#define VELLUMCRAFT_CALL __cdecl
#else
/// Marks the exported functions: `__declspec(dllexport)` while building the DLL, `dllimport` in a host, and
/// default visibility for the shared library on Linux.
#define VELLUMCRAFT_C_API __attribute__((visibility("default")))
/// The calling convention of every function: `__cdecl` on Windows, whatever the host compiles by default;
/// the system's only one elsewhere.
#define VELLUMCRAFT_CALL
#endif

/// The revision of the C interface a host was compiled against: 1 is the first set of functions, and each
/// later revision only adds functions. Revision 2 adds vellumcraft_save_file_with_options() and the other
/// functions marked so (the statuses' text and the last failure's detail among them).
#define VELLUMCRAFT_C_INTERFACE_VERSION 2

/// @name Status codes
/// The values of Vellumcrafting::status_ok and the other status codes of Vellumcraft.h, which every function
/// that returns an `int` answers.
/// @{

/// Success: Vellumcrafting::status_ok.
#define VELLUMCRAFT_STATUS_OK 0
/// Vellumcrafting::status_out_of_memory.
#define VELLUMCRAFT_STATUS_OUT_OF_MEMORY 1
/// Vellumcrafting::status_bitmap_query_failed.
#define VELLUMCRAFT_STATUS_BITMAP_QUERY_FAILED 2
/// Vellumcrafting::status_rotate_failed.
#define VELLUMCRAFT_STATUS_ROTATE_FAILED 3
/// Vellumcrafting::status_save_failed.
#define VELLUMCRAFT_STATUS_SAVE_FAILED 4
/// Vellumcrafting::status_draw_failed.
#define VELLUMCRAFT_STATUS_DRAW_FAILED 5
/// Vellumcrafting::status_unsupported_save_mode.
#define VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_MODE 6
/// Vellumcrafting::status_null_pointer; also a null handle or result pointer handed to a C function.
#define VELLUMCRAFT_STATUS_NULL_POINTER 7
/// Vellumcrafting::status_bad_scroll_bar.
#define VELLUMCRAFT_STATUS_BAD_SCROLL_BAR 8
/// Vellumcrafting::status_unsupported_format.
#define VELLUMCRAFT_STATUS_UNSUPPORTED_FORMAT 9
/// Vellumcrafting::status_path_conversion_failed.
#define VELLUMCRAFT_STATUS_PATH_CONVERSION_FAILED 10
/// Vellumcrafting::status_imaging_failed.
#define VELLUMCRAFT_STATUS_IMAGING_FAILED 11
/// Vellumcrafting::status_no_image.
#define VELLUMCRAFT_STATUS_NO_IMAGE 12
/// Vellumcrafting::status_zoom_undefined.
#define VELLUMCRAFT_STATUS_ZOOM_UNDEFINED 13
/// Vellumcrafting::status_no_such_page.
#define VELLUMCRAFT_STATUS_NO_SUCH_PAGE 14
/// Vellumcrafting::status_unsupported_save_options.
#define VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_OPTIONS 15
/// Vellumcrafting::status_too_many_pixels.
#define VELLUMCRAFT_STATUS_TOO_MANY_PIXELS 16

/// @}
/// @name Save modes
/// The values of Vellumcrafting::CVellumcraft::save_mode, passed as an `int32_t` (a fixed width, where the
/// name `INT32` may be another header's: jpeglib.h makes it a `long`).
/// @{

/// No format: Vellumcrafting::CVellumcraft::save_mode_none.
#define VELLUMCRAFT_SAVE_MODE_NONE 0
/// BMP: Vellumcrafting::CVellumcraft::save_mode_bmp.
#define VELLUMCRAFT_SAVE_MODE_BMP 1
/// TIFF: Vellumcrafting::CVellumcraft::save_mode_tiff.
#define VELLUMCRAFT_SAVE_MODE_TIFF 2
/// JPEG: Vellumcrafting::CVellumcraft::save_mode_jpeg.
#define VELLUMCRAFT_SAVE_MODE_JPEG 3
/// PNG: Vellumcrafting::CVellumcraft::save_mode_png.
#define VELLUMCRAFT_SAVE_MODE_PNG 4

/// @}
/// @name Save options
/// The values of vellumcraft_save_options::compression and vellumcraft_save_options::depth, those of
/// Vellumcrafting::save_options::compression_kind and Vellumcrafting::save_options::depth_kind.
/// @{

#define VELLUMCRAFT_COMPRESSION_DEFAULT 0  ///< the encoder's own choice
#define VELLUMCRAFT_COMPRESSION_NONE 1     ///< uncompressed
#define VELLUMCRAFT_COMPRESSION_LZW 2      ///< LZW
#define VELLUMCRAFT_COMPRESSION_CCITT3 3   ///< CCITT Group 3 fax, for 1-bit pages
#define VELLUMCRAFT_COMPRESSION_CCITT4 4   ///< CCITT Group 4 fax, for 1-bit pages
#define VELLUMCRAFT_COMPRESSION_RLE 5      ///< CCITT modified Huffman run lengths, for 1-bit pages
#define VELLUMCRAFT_COMPRESSION_AUTO 6     ///< CCITT4 for a 1-bit page, LZW otherwise
#define VELLUMCRAFT_DEPTH_DEFAULT 0        ///< 24 bits, as vellumcraft_save_file() writes
#define VELLUMCRAFT_DEPTH_1 1              ///< black and white, or a palette of two colours
#define VELLUMCRAFT_DEPTH_8 8              ///< grey, or a palette of at most 256 colours
#define VELLUMCRAFT_DEPTH_24 24            ///< 24-bit colour
#define VELLUMCRAFT_DEPTH_AUTO (-1)        ///< the smallest depth that keeps every pixel exactly

/// @}

#ifdef __cplusplus
extern "C" {
#endif

/// The options of a save, field for field Vellumcrafting::save_options (quality 0 for the default, compression
/// and depth as its enumerations' values).
typedef struct vellumcraft_save_options {
    int32_t quality;      ///< JPEG quality from 1 to 100; 0 keeps the encoder's default
    int32_t compression;  ///< a Vellumcrafting::save_options::compression_kind value
    int32_t depth;        ///< a Vellumcrafting::save_options::depth_kind value
} vellumcraft_save_options;

/// The options of a load, field for field Vellumcrafting::load_options (upright 0 or 1; background a
/// `COLORREF`, 0 for black; fit_width and fit_height 0 for full size).
typedef struct vellumcraft_load_options {
    UINT page;         ///< the page to load, from 0
    int32_t upright;   ///< 1: turn and flip the page as the file's orientation says; 0: keep it as stored
    DWORD background;  ///< the colour under transparent pixels, a `COLORREF`
    UINT fit_width;    ///< with fit_height, the box the page is shrunk to fit while it loads; 0 for full size
    UINT fit_height;   ///< see fit_width
} vellumcraft_load_options;

/// An image object (a Vellumcrafting::CVellumcraft), known to the host only by its address.
typedef struct vellumcraft_image vellumcraft_image;
/// A live Vellumcrafting::CGdiPlusInit, known to the host only by its address.
typedef struct vellumcraft_gdiplus vellumcraft_gdiplus;

/// @name Version
/// @{

/// The C interface's revision that the loaded library provides: a host compiled against a higher
/// ::VELLUMCRAFT_C_INTERFACE_VERSION can check it before it calls the functions added since.
/// @return the library's ::VELLUMCRAFT_C_INTERFACE_VERSION
VELLUMCRAFT_C_API UINT VELLUMCRAFT_CALL vellumcraft_c_interface_version(void);

/// @}
/// @name GDI+
/// @{

/// Creates a Vellumcrafting::CGdiPlusInit: the first live one starts GDI+.
/// @return its handle, or null when no memory could be had for it
VELLUMCRAFT_C_API vellumcraft_gdiplus* VELLUMCRAFT_CALL vellumcraft_gdiplus_start(void);
/// Destroys a Vellumcrafting::CGdiPlusInit: the last live one shuts GDI+ down.
/// @param gdiplus a handle from vellumcraft_gdiplus_start(), or null (nothing happens); not used again
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_gdiplus_stop(vellumcraft_gdiplus* gdiplus);

/// @}
/// @name Image objects
/// @{

/// Creates an object with no page, as Vellumcrafting::CVellumcraft::CVellumcraft() does.
/// @return its handle, or null when no memory could be had for it
VELLUMCRAFT_C_API vellumcraft_image* VELLUMCRAFT_CALL vellumcraft_create(void);
/// Creates a copy that shares the source's page, as the copy constructor does.
/// @param source the object to copy
/// @return the copy's handle, or null when the source is null or no memory could be had
VELLUMCRAFT_C_API vellumcraft_image* VELLUMCRAFT_CALL vellumcraft_copy(const vellumcraft_image* source);
/// Makes one object a copy of another, as `operator=` does.
/// @param target the object to change
/// @param source the object to copy
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_assign(vellumcraft_image* target, const vellumcraft_image* source);
/// Destroys an object, as its destructor does: the page is freed once its last holder is gone.
/// @param image a handle from vellumcraft_create() or vellumcraft_copy(), or null (nothing happens); not used
///        again
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_destroy(vellumcraft_image* image);

/// @}
/// @name Queries
/// @{

/// Vellumcrafting::CVellumcraft::image_is_valid().
/// @param image the object
/// @return 1 when the object holds a page, else 0
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_image_is_valid(const vellumcraft_image* image);
/// Vellumcrafting::CVellumcraft::page_count_get().
/// @param image the object
/// @param[out] count receives the page count
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_page_count_get(const vellumcraft_image* image, UINT* count);
/// Vellumcrafting::CVellumcraft::image_dimensions_get().
/// @param image the object
/// @param[out] width receives the width in pixels
/// @param[out] height receives the height in pixels
/// @param[out] bits_per_pixel receives the bits per pixel
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_image_dimensions_get(const vellumcraft_image* image, LONG* width,
                                                                         LONG* height, WORD* bits_per_pixel);
/// Vellumcrafting::CVellumcraft::image_rect_get().
/// @param image the object
/// @param[out] rect receives the page's extent
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_image_rect_get(const vellumcraft_image* image, RECT* rect);
/// Vellumcrafting::CVellumcraft::image_resolution_get().
/// @param image the object
/// @param[out] x receives the horizontal resolution in dots per inch
/// @param[out] y receives the vertical resolution in dots per inch
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_image_resolution_get(const vellumcraft_image* image, LONG* x,
                                                                         LONG* y);
/// Vellumcrafting::CVellumcraft::image_resolution_set().
/// @param image the object
/// @param x horizontal resolution in dots per inch
/// @param y vertical resolution in dots per inch
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_image_resolution_set(vellumcraft_image* image, LONG x, LONG y);

/// @}
/// @name Loading and DIB exchange
/// @{

/// Vellumcrafting::CVellumcraft::load_file(). Needs GDI+.
/// @param image the object
/// @param path the path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
/// @param length the number of bytes of `path`
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_load_file(vellumcraft_image* image, const char* path, UINT length);
/// Vellumcrafting::CVellumcraft::load_file_page(). Needs GDI+.
/// @param image the object
/// @param path the path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
/// @param length the number of bytes of `path`
/// @param page the page, counted from 0
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_load_file_page(vellumcraft_image* image, const char* path,
                                                                  UINT length, UINT page);
/// Vellumcrafting::CVellumcraft::image_import_DIB(): shares a block that image objects hold, or copies any
/// other DIB. Needs GDI+ to copy.
/// @param image the object
/// @param dib the DIB's handle
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_image_import_DIB(vellumcraft_image* image, HGLOBAL dib);
/// Vellumcrafting::CVellumcraft::image_DIB_pntr_get(): the page's DIB block, to read in place or share; never
/// free it.
/// @param image the object
/// @param[out] dib receives the handle, null with no page
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_image_DIB_pntr_get(const vellumcraft_image* image, HGLOBAL* dib);
/// Vellumcrafting::CVellumcraft::DIB_area_size_get().
/// @param image the object
/// @param[out] size receives the byte count of the page's rows
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_DIB_area_size_get(const vellumcraft_image* image, DWORD* size);
/// Vellumcrafting::CVellumcraft::DIB_area_get().
/// @param image the object
/// @param buffer where the rows go; must hold at least what vellumcraft_DIB_area_size_get() reports
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_DIB_area_get(const vellumcraft_image* image, void* buffer);

/// @}
/// @name Saving
/// @{

/// Vellumcrafting::CVellumcraft::get_save_mode(), for an extension in `char`s: each byte is handed to the
/// member as one UTF-16 unit of the same value, so the ASCII names match as they do there.
/// @param image the object
/// @param extension a NUL-terminated extension, upper case, without the dot; null is refused as the member
///        refuses it
/// @param[out] mode receives one of the ::VELLUMCRAFT_SAVE_MODE_NONE … ::VELLUMCRAFT_SAVE_MODE_PNG values
/// @return the member's status, or ::VELLUMCRAFT_STATUS_OUT_OF_MEMORY when no memory could be had for the
///         extension's UTF-16 copy (`mode` is then not written)
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_get_save_mode(const vellumcraft_image* image, const char* extension,
                                                                 int32_t* mode);
/// Vellumcrafting::CVellumcraft::save_file(). Needs GDI+.
/// @param image the object
/// @param path the path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
/// @param length the number of bytes of `path`
/// @param mode one of the ::VELLUMCRAFT_SAVE_MODE_NONE … ::VELLUMCRAFT_SAVE_MODE_PNG values
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_save_file(const vellumcraft_image* image, const char* path,
                                                             UINT length, int32_t mode);
/// Vellumcrafting::CVellumcraft::save_file() with options (revision 2). Needs GDI+.
/// @param image the object
/// @param path the path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
/// @param length the number of bytes of `path`
/// @param mode one of the ::VELLUMCRAFT_SAVE_MODE_NONE … ::VELLUMCRAFT_SAVE_MODE_PNG values
/// @param options the quality, compression and depth; all zero writes what vellumcraft_save_file() writes
/// @return the member's status (::VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_OPTIONS for a combination the format
///         can't take), or ::VELLUMCRAFT_STATUS_NULL_POINTER for null options
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_save_file_with_options(const vellumcraft_image* image,
                                                                          const char* path, UINT length, int32_t mode,
                                                                          const vellumcraft_save_options* options);

/// @}
/// @name Editing
/// @{

/// Vellumcrafting::CVellumcraft::rotate_multiple_90(). Needs GDI+.
/// @param image the object
/// @param quarter_turns the number of clockwise quarter turns
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_rotate_multiple_90(vellumcraft_image* image, UINT quarter_turns);
/// Vellumcrafting::CVellumcraft::IP_contrast_invert(): every holder of the page sees the change.
/// @param image the object
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_IP_contrast_invert(vellumcraft_image* image);

/// @}
/// @name View geometry
/// @{

/// Vellumcrafting::CVellumcraft::device_rect_set().
/// @param image the object
/// @param rect the drawing area, device coordinates
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_device_rect_set(vellumcraft_image* image, RECT rect);
/// Vellumcrafting::CVellumcraft::device_rect_get().
/// @param image the object
/// @param[out] rect receives the laid-out page, layout coordinates
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_device_rect_get(const vellumcraft_image* image, RECT* rect);
/// Vellumcrafting::CVellumcraft::display_zoom_set().
/// @param image the object
/// @param zoom the zoom in percent; 0 is ignored
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_display_zoom_set(vellumcraft_image* image, UINT zoom);
/// Vellumcrafting::CVellumcraft::display_zoom_describe().
/// @param image the object
/// @param rect the rectangle, device pixels
/// @param[out] zoom receives the zoom in percent
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_display_zoom_describe(const vellumcraft_image* image, RECT rect,
                                                                         UINT* zoom);
/// Vellumcrafting::CVellumcraft::set_template_rect().
/// @param image the object
/// @param rect the template, image coordinates
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_set_template_rect(vellumcraft_image* image, RECT rect);
/// Vellumcrafting::CVellumcraft::display_device_to_image().
/// @param image the object
/// @param[in,out] point the point, replaced by its image coordinates
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_display_device_to_image(const vellumcraft_image* image,
                                                                            POINT* point);
/// Vellumcrafting::CVellumcraft::display_image_to_device().
/// @param image the object
/// @param[in,out] point the point, replaced by its device coordinates
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_display_image_to_device(const vellumcraft_image* image,
                                                                            POINT* point);

/// @}
/// @name Scrolling
/// @{

/// Vellumcrafting::CVellumcraft::display_scroll_area_set().
/// @param image the object
/// @param point device pixels from the laid-out page's top-left corner
/// @param[out] vertical receives the new vertical offset
/// @param[out] horizontal receives the new horizontal offset
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_display_scroll_area_set(vellumcraft_image* image, POINT point,
                                                                            UINT* vertical, UINT* horizontal);
/// Vellumcrafting::CVellumcraft::display_scroll_image().
/// @param image the object
/// @param bar `SB_HORZ` (0) or `SB_VERT` (1)
/// @param request the scroll-bar request code
/// @param[in,out] position in: the thumb's track position; out: the axis's new offset
/// @param limit the largest offset allowed
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_display_scroll_image(vellumcraft_image* image, INT bar, UINT request,
                                                                        UINT* position, UINT limit);
/// Vellumcrafting::CVellumcraft::get_scroll_pos().
/// @param image the object
/// @param bar `SB_HORZ` (0) or `SB_VERT` (1)
/// @param[out] position receives the offset
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_get_scroll_pos(const vellumcraft_image* image, INT bar,
                                                                  INT* position);

/// @}
/// @name Rendering
/// @{

/// Vellumcrafting::CVellumcraft::display_image(), with the shade as the 32-bit value of a `Gdiplus::Color`.
/// Needs GDI+.
/// @param image the object
/// @param device_context the device context to paint
/// @param background the colour around the page, a `COLORREF` (0x00BBGGRR)
/// @param shade the colour laid over the page outside the template, 0xAARRGGBB: alpha 0 leaves the page clear,
///        255 hides it
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_display_image(const vellumcraft_image* image, HDC device_context,
                                                                 DWORD background, DWORD shade);

/// @}
/// @name Pages in memory, UTF-16 paths, load options, flips, crop and scale (revision 2)
/// @{

/// Vellumcrafting::CVellumcraft::load_memory(). Needs GDI+.
/// @param image the object
/// @param bytes the file's first byte (may be null when length is 0); copied, the host keeps them
/// @param length the number of bytes
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_load_memory(vellumcraft_image* image, const void* bytes,
                                                               size_t length);
/// Vellumcrafting::CVellumcraft::load_memory_page(). Needs GDI+.
/// @param image the object
/// @param bytes the file's first byte (may be null when length is 0)
/// @param length the number of bytes
/// @param page the page, counted from 0
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_load_memory_page(vellumcraft_image* image, const void* bytes,
                                                                    size_t length, UINT page);
/// Vellumcrafting::CVellumcraft::save_memory(): the file's bytes in memory the library allocates, which the
/// host frees with vellumcraft_memory_free(). Needs GDI+.
/// @param image the object
/// @param mode one of the ::VELLUMCRAFT_SAVE_MODE_NONE … ::VELLUMCRAFT_SAVE_MODE_PNG values
/// @param[out] bytes receives the first byte; null (and `length` 0) on failure
/// @param[out] length receives the number of bytes
/// @return the member's status, or ::VELLUMCRAFT_STATUS_OUT_OF_MEMORY when the host's copy can't be had
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_save_memory(const vellumcraft_image* image, int32_t mode,
                                                               void** bytes, size_t* length);
/// Vellumcrafting::CVellumcraft::save_memory() with options, as vellumcraft_save_memory() hands the bytes out.
/// Needs GDI+.
/// @param image the object
/// @param mode one of the ::VELLUMCRAFT_SAVE_MODE_NONE … ::VELLUMCRAFT_SAVE_MODE_PNG values
/// @param options the options; null for the defaults
/// @param[out] bytes receives the first byte; null (and `length` 0) on failure
/// @param[out] length receives the number of bytes
/// @return the member's status, or ::VELLUMCRAFT_STATUS_OUT_OF_MEMORY when the host's copy can't be had
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_save_memory_options(const vellumcraft_image* image, int32_t mode,
                                                                       const vellumcraft_save_options* options,
                                                                       void** bytes, size_t* length);
/// Vellumcrafting::CVellumcraft::load_file() for a UTF-16 path (`WCHAR` is 16 bits in C too). Needs GDI+.
/// @param image the object
/// @param path the path's UTF-16 units; need not end in a NUL
/// @param length the number of units of `path`
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_load_file_wide(vellumcraft_image* image, const WCHAR* path,
                                                                  UINT length);
/// Vellumcrafting::CVellumcraft::load_file_page() for a UTF-16 path. Needs GDI+.
/// @param image the object
/// @param path the path's UTF-16 units; need not end in a NUL
/// @param length the number of units of `path`
/// @param page the page, counted from 0
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_load_file_page_wide(vellumcraft_image* image, const WCHAR* path,
                                                                       UINT length, UINT page);
/// Vellumcrafting::CVellumcraft::save_file() for a UTF-16 path, with options (null for the defaults). Needs GDI+.
/// @param image the object
/// @param path the path's UTF-16 units; need not end in a NUL
/// @param length the number of units of `path`
/// @param mode one of the ::VELLUMCRAFT_SAVE_MODE_NONE … ::VELLUMCRAFT_SAVE_MODE_PNG values
/// @param options the options; null for the defaults
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_save_file_wide(const vellumcraft_image* image, const WCHAR* path,
                                                                  UINT length, int32_t mode,
                                                                  const vellumcraft_save_options* options);
/// Vellumcrafting::CVellumcraft::flip_horizontal(). Needs GDI+.
/// @param image the object
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_flip_horizontal(vellumcraft_image* image);
/// Vellumcrafting::CVellumcraft::flip_vertical(). Needs GDI+.
/// @param image the object
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_flip_vertical(vellumcraft_image* image);
/// Vellumcrafting::CVellumcraft::crop(). Needs GDI+.
/// @param image the object
/// @param rect the part to keep, inclusive, image coordinates
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_crop(vellumcraft_image* image, RECT rect);
/// Vellumcrafting::CVellumcraft::scale_to(). Needs GDI+.
/// @param image the object
/// @param width the new width in pixels
/// @param height the new height in pixels
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_scale_to(vellumcraft_image* image, UINT width, UINT height);
/// Vellumcrafting::CVellumcraft::fit_within(). Needs GDI+.
/// @param image the object
/// @param width the box's width in pixels
/// @param height the box's height in pixels
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_fit_within(vellumcraft_image* image, UINT width, UINT height);
/// Vellumcrafting::CVellumcraft::load_file() with options. Needs GDI+.
/// @param image the object
/// @param path the path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
/// @param length the number of bytes of `path`
/// @param options the options; null for the defaults
/// @param[out] orientation receives the page's orientation, 1 to 8
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_load_file_options(vellumcraft_image* image, const char* path,
                                                                     UINT length,
                                                                     const vellumcraft_load_options* options,
                                                                     UINT* orientation);
/// Vellumcrafting::CVellumcraft::load_memory() with options. Needs GDI+.
/// @param image the object
/// @param bytes the file's first byte (may be null when length is 0)
/// @param length the number of bytes
/// @param options the options; null for the defaults
/// @param[out] orientation receives the page's orientation, 1 to 8
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_load_memory_options(vellumcraft_image* image, const void* bytes,
                                                                       size_t length,
                                                                       const vellumcraft_load_options* options,
                                                                       UINT* orientation);
/// Frees bytes that vellumcraft_save_memory() or vellumcraft_save_memory_options() handed out; null is ignored.
/// @param bytes what the save handed out
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_memory_free(void* bytes);

/// @}
/// @name Page facts and the pixel limit (revision 2)
/// @{

/// Vellumcrafting::page_facts, field for field.
typedef struct vellumcraft_page_facts {
    LONG width;           ///< in pixels
    LONG height;          ///< in pixels
    WORD bits_per_pixel;  ///< as the file stores the page
    LONG resolution_x;    ///< dots per inch, rounded as a loaded page's
    LONG resolution_y;    ///< dots per inch, rounded as a loaded page's
    UINT page_count;      ///< pages (frames) in the file
    WORD orientation;     ///< 1 to 8, as EXIF numbers them
} vellumcraft_page_facts;

/// Vellumcrafting::page_facts_get(): the facts of one page of a file, without decoding it. Needs GDI+.
/// @param path the path's bytes in the ANSI code page
/// @param length the count of those bytes
/// @param page the page, from 0
/// @param[out] facts receives the facts; untouched on failure
/// @return the function's status; ::VELLUMCRAFT_STATUS_NULL_POINTER for a null `facts`
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_page_facts_get(const char* path, UINT length, UINT page,
                                                                  vellumcraft_page_facts* facts);

/// Vellumcrafting::max_pixels_set(): the most pixels one page may have, process-wide; 0 for no limit. A new
/// process starts with 2^30.
/// @param pixels the most pixels a page may have, or 0 for no limit
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_max_pixels_set(uint64_t pixels);

/// Vellumcrafting::max_pixels_get(): the pixel limit in force (0: none).
/// @return the most pixels a page may have, or 0 for no limit
VELLUMCRAFT_C_API uint64_t VELLUMCRAFT_CALL vellumcraft_max_pixels_get(void);

/// @}
/// @name Documents of many pages (revision 2)
/// A document writer: each function is the Vellumcrafting::CDocumentWriter member of the same name. A null
/// writer makes a function that returns a status answer ::VELLUMCRAFT_STATUS_NULL_POINTER.
/// @{

/// A document writer (a Vellumcrafting::CDocumentWriter), known to the host only by its address.
typedef struct vellumcraft_document vellumcraft_document;

/// Vellumcrafting::CDocumentWriter::document_format_tiff.
#define VELLUMCRAFT_DOCUMENT_FORMAT_TIFF 1
/// Vellumcrafting::CDocumentWriter::document_format_pdf.
#define VELLUMCRAFT_DOCUMENT_FORMAT_PDF 2
/// Vellumcrafting::CDocumentWriter::all_pages.
#define VELLUMCRAFT_ALL_PAGES 0xffffffffu

/// A writer with no document begun. Needs no GDI+.
/// @return the writer, or null when no memory could be had
VELLUMCRAFT_C_API vellumcraft_document* VELLUMCRAFT_CALL vellumcraft_document_create(void);
/// Lets the writer go; a document not ended is abandoned and nothing is written. A null writer is ignored.
/// @param document the writer
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_document_destroy(vellumcraft_document* document);
/// Vellumcrafting::CDocumentWriter::document_begin() with a path in the ANSI code page (UTF-8 on Linux).
/// @param document the writer
/// @param path the path; need not end in a NUL
/// @param length the number of bytes of `path`
/// @param format ::VELLUMCRAFT_DOCUMENT_FORMAT_TIFF or ::VELLUMCRAFT_DOCUMENT_FORMAT_PDF
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_document_begin(vellumcraft_document* document, const char* path,
                                                                  UINT length, int32_t format);
/// Vellumcrafting::CDocumentWriter::document_begin() with a NUL-terminated UTF-16 path.
/// @param document the writer
/// @param path the path
/// @param format ::VELLUMCRAFT_DOCUMENT_FORMAT_TIFF or ::VELLUMCRAFT_DOCUMENT_FORMAT_PDF
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_document_begin_wide(vellumcraft_document* document,
                                                                       const WCHAR* path, int32_t format);
/// Vellumcrafting::CDocumentWriter::page_add(). Needs GDI+.
/// @param document the writer
/// @param image the object whose page is added
/// @param options the page's options; null for the defaults
/// @return the member's status; ::VELLUMCRAFT_STATUS_NULL_POINTER for a null image handle
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_document_page_add(vellumcraft_document* document,
                                                                     const vellumcraft_image* image,
                                                                     const vellumcraft_save_options* options);
/// Vellumcrafting::CDocumentWriter::pages_add_from_file(). Needs GDI+.
/// @param document the writer
/// @param path the file's path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
/// @param length the number of bytes of `path`
/// @param first_page the first page to add, from 0
/// @param count how many pages, or ::VELLUMCRAFT_ALL_PAGES for every page from the first on
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_document_pages_add_from_file(vellumcraft_document* document,
                                                                                const char* path, UINT length,
                                                                                UINT first_page, UINT count);
/// Vellumcrafting::CDocumentWriter::file_page_count_get(). Needs GDI+.
/// @param path the file's path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
/// @param length the number of bytes of `path`
/// @param[out] count receives the count
/// @return the member's status; ::VELLUMCRAFT_STATUS_NULL_POINTER for a null `count`
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_document_file_page_count(const char* path, UINT length, UINT* count);
/// Vellumcrafting::CDocumentWriter::document_end(). Needs GDI+.
/// @param document the writer
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_document_end(vellumcraft_document* document);
/// Vellumcrafting::CDocumentWriter::document_abandon(). A null writer is ignored.
/// @param document the writer
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_document_abandon(vellumcraft_document* document);
/// Vellumcrafting::CDocumentWriter::page_count_get().
/// @param document the writer
/// @return the pages added to the document begun; 0 for a null writer
VELLUMCRAFT_C_API UINT VELLUMCRAFT_CALL vellumcraft_document_page_count(const vellumcraft_document* document);

/// @}

/// @name PDF documents (revision 2)
/// A PDF document with its settings: each function is the Vellumcrafting::CPdfDocument member of the same
/// name. A null document makes a function that returns a status answer ::VELLUMCRAFT_STATUS_NULL_POINTER.
/// @{

/// A PDF document being written (a Vellumcrafting::CPdfDocument), known to the host only by its address.
typedef struct vellumcraft_pdf vellumcraft_pdf;

/// Vellumcrafting::CPdfDocument::paper_own: each page the size of its image at its resolution.
#define VELLUMCRAFT_PAPER_OWN 0
/// Vellumcrafting::CPdfDocument::paper_a4.
#define VELLUMCRAFT_PAPER_A4 1
/// Vellumcrafting::CPdfDocument::paper_letter.
#define VELLUMCRAFT_PAPER_LETTER 2

/// Vellumcrafting::pdf_settings (CPdfDocument::settings), field for field.
typedef struct vellumcraft_pdf_settings {
    int32_t quality;      ///< 1 to 100: pages that are encoded go in as JPEG at that quality; 0: without loss
    int32_t depth;        ///< a Vellumcrafting::save_options::depth_kind value (::VELLUMCRAFT_DEPTH_AUTO ...)
    int32_t paper;        ///< ::VELLUMCRAFT_PAPER_OWN, ::VELLUMCRAFT_PAPER_A4 or ::VELLUMCRAFT_PAPER_LETTER
    const WCHAR* title;   ///< the document's title, NUL-terminated UTF-16; null for none
    const WCHAR* author;  ///< the document's author, as the title
} vellumcraft_pdf_settings;

/// Creates a PDF document not begun; needs no GDI+.
/// @return its handle, or null when no memory could be had for it
VELLUMCRAFT_C_API vellumcraft_pdf* VELLUMCRAFT_CALL vellumcraft_pdf_create(void);
/// Destroys a PDF document; one not finished is given up. A null handle is ignored.
/// @param pdf the document; not used again
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_pdf_destroy(vellumcraft_pdf* pdf);
/// Vellumcrafting::CPdfDocument::begin().
/// @param pdf the document
/// @param path the target's path in the ANSI code page (UTF-8 on Linux)
/// @param length the number of bytes of `path`
/// @param settings how the document is written; null for the defaults (lossless, depth auto, own paper, no
///        title or author)
/// @return what the member answers
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_pdf_begin(vellumcraft_pdf* pdf, const char* path, UINT length,
                                                             const vellumcraft_pdf_settings* settings);
/// Vellumcrafting::CPdfDocument::add_file_page().
/// @param pdf the document
/// @param path the file's path in the ANSI code page
/// @param length the number of bytes of `path`
/// @param page the page, counted from 0
/// @return what the member answers
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_pdf_add_file_page(vellumcraft_pdf* pdf, const char* path,
                                                                     UINT length, UINT page);
/// Vellumcrafting::CPdfDocument::add_page(); a null image answers ::VELLUMCRAFT_STATUS_NULL_POINTER.
/// @param pdf the document
/// @param image the page to add
/// @return what the member answers
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_pdf_add_page(vellumcraft_pdf* pdf, const vellumcraft_image* image);
/// Vellumcrafting::CPdfDocument::finish().
/// @param pdf the document
/// @return what the member answers
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_pdf_finish(vellumcraft_pdf* pdf);
/// Vellumcrafting::CPdfDocument::abandon(). A null handle is ignored.
/// @param pdf the document
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_pdf_abandon(vellumcraft_pdf* pdf);
/// Vellumcrafting::CPdfDocument::page_count_get().
/// @param pdf the document
/// @return the pages added to the document begun; 0 for a null handle
VELLUMCRAFT_C_API UINT VELLUMCRAFT_CALL vellumcraft_pdf_page_count(const vellumcraft_pdf* pdf);

/// @}

/// @name PDF documents through the document writer (revision 2)
/// The document writer's PDFs with the settings a vellumcraft_pdf takes: the rest of the document is the
/// writer's own functions (vellumcraft_document_page_add(), vellumcraft_document_pages_add_from_file(),
/// vellumcraft_document_end()). A null writer answers ::VELLUMCRAFT_STATUS_NULL_POINTER.
/// @{

/// Vellumcrafting::CDocumentWriter::document_begin() for a PDF with its settings, the path in the ANSI code
/// page (UTF-8 on Linux).
/// @param document the writer
/// @param path the path; need not end in a NUL
/// @param length the number of bytes of `path`
/// @param settings how the document is written; null for the defaults (lossless, depth auto, own paper, no
///        title or author); the title and author are copied
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_document_begin_pdf(vellumcraft_document* document, const char* path,
                                                                      UINT length,
                                                                      const vellumcraft_pdf_settings* settings);
/// Vellumcrafting::CDocumentWriter::document_begin() for a PDF with its settings, at a NUL-terminated UTF-16
/// path.
/// @param document the writer
/// @param path the path
/// @param settings how the document is written, as for vellumcraft_document_begin_pdf()
/// @return the member's status
VELLUMCRAFT_C_API int VELLUMCRAFT_CALL vellumcraft_document_begin_pdf_wide(vellumcraft_document* document,
                                                                           const WCHAR* path,
                                                                           const vellumcraft_pdf_settings* settings);

/// @}

/// @name What a failure says (revision 2)
/// @{

/// What lay behind the last failed call on one thread: Vellumcrafting::failure_detail.
typedef struct vellumcraft_failure {
    /// The status the call answered; ::VELLUMCRAFT_STATUS_OK when none has failed on this thread yet.
    int32_t status;
    /// GDI+'s `Status` in that call: 0 (`Ok`) where the failure was not GDI+'s, 18 (`GdiplusNotInitialized`)
    /// on Linux for a call that needs GDI+ while no vellumcraft_gdiplus_start() handle is alive.
    int32_t gdiplus_status;
    /// The system's error code (`GetLastError()`) behind it; 0 where the system reported none.
    DWORD system_error;
} vellumcraft_failure;

/// Vellumcrafting::status_name(): the status's name, such as `"status_imaging_failed"`.
/// @param status any number
/// @return a NUL-terminated ASCII name that lives as long as the library
VELLUMCRAFT_C_API const char* VELLUMCRAFT_CALL vellumcraft_status_name(int status);
/// Vellumcrafting::status_text(): one English sentence for a user, such as "The file could not be opened or
/// decoded.".
/// @param status any number
/// @return a NUL-terminated ASCII sentence that lives as long as the library
VELLUMCRAFT_C_API const char* VELLUMCRAFT_CALL vellumcraft_status_text(int status);
/// Vellumcrafting::gdiplus_status_name(): the name of a GDI+ `Status`, such as `"GdiplusNotInitialized"`.
/// @param gdiplus_status a GDI+ status, as vellumcraft_failure::gdiplus_status holds it
/// @return a NUL-terminated ASCII name that lives as long as the library; `"Unknown"` for no such status
VELLUMCRAFT_C_API const char* VELLUMCRAFT_CALL vellumcraft_gdiplus_status_name(int32_t gdiplus_status);
/// Vellumcrafting::last_failure_get(): the detail of the last call on the calling thread that answered a failure,
/// a C function refusing a null handle among them.
/// @param[out] failure receives the record; null does nothing
VELLUMCRAFT_C_API void VELLUMCRAFT_CALL vellumcraft_last_failure_get(vellumcraft_failure* failure);

/// @}

#ifdef __cplusplus
}
#endif

#endif
