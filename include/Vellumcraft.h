// Vellumcraft: one raster page held as a 24-bit DIB block that copies share, with its view on a window.
//
// On Windows this header brings <windows.h> and <gdiplus.h>; elsewhere it brings the stand-in's Windows
// names (types, global memory, GDI and GDI+), so a host needs nothing else to use the library.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
#else
#include <vcplatform/gdiplus.h>
#include <vcplatform/windows.h>
#endif

#include "VellumcraftVersion.h"

#if defined(_WIN32)
#if defined(VELLUMCRAFT_BUILDING)
#define VELLUMCRAFT_API __declspec(dllexport)
#else
#define VELLUMCRAFT_API __declspec(dllimport)
#endif
#else
#define VELLUMCRAFT_API __attribute__((visibility("default")))
#endif

namespace Vellumcrafting {

// Status codes: every fallible operation returns one of these; 0 is success.
inline constexpr int status_ok = 0;
inline constexpr int status_out_of_memory = 1;
inline constexpr int status_bitmap_query_failed = 2;
inline constexpr int status_rotate_failed = 3;
inline constexpr int status_save_failed = 4;
inline constexpr int status_draw_failed = 5;
inline constexpr int status_unsupported_save_mode = 6;
inline constexpr int status_null_pointer = 7;
inline constexpr int status_bad_scroll_bar = 8;
inline constexpr int status_unsupported_format = 9;
inline constexpr int status_path_conversion_failed = 10;
inline constexpr int status_imaging_failed = 11;
inline constexpr int status_no_image = 12;
inline constexpr int status_zoom_undefined = 13;
// load_file_page: the file has no page of that number; the object keeps the page it had.
inline constexpr int status_no_such_page = 14;

// Brackets the host's use of GDI+: the first live object starts it, the last one shuts it down.
class VELLUMCRAFT_API CGdiPlusInit {
public:
    CGdiPlusInit();
    virtual ~CGdiPlusInit();
    CGdiPlusInit(const CGdiPlusInit&) = delete;
    CGdiPlusInit& operator=(const CGdiPlusInit&) = delete;

private:
    INT32 instance_count;
    ULONG_PTR token;
};

// An image document: one page in a DIB block shared by reference count, and the state of its view.
class VELLUMCRAFT_API CVellumcraft {
public:
    enum save_mode : INT32 {
        save_mode_none = 0,
        save_mode_bmp = 1,
        save_mode_tiff = 2,
        save_mode_jpeg = 3,
        save_mode_png = 4,
    };

    CVellumcraft();
    CVellumcraft(const CVellumcraft& source);
    CVellumcraft& operator=(const CVellumcraft& source);
    virtual ~CVellumcraft();

    // Queries.
    bool image_is_valid() const;
    void page_count_get(UINT& count) const;
    void image_dimensions_get(LONG& width, LONG& height, WORD& bits_per_pixel) const;
    void image_rect_get(RECT& rect) const;
    void image_resolution_get(LONG& x, LONG& y) const;
    void image_resolution_set(LONG x, LONG y);

    // Loading and DIB exchange.
    int load_file(const char* path, UINT length);
    // As load_file, for page `page` (from 0) of a file of several pages: a TIFF's pages, a GIF's frames
    // composed as a viewer shows them. page_count is the file's. A page past the file's last answers
    // status_no_such_page before anything of the object is touched.
    int load_file_page(const char* path, UINT length, UINT page);
    int image_import_DIB(const HGLOBAL dib);
    void image_DIB_pntr_get(HGLOBAL& dib) const;
    void DIB_area_size_get(DWORD& size) const;
    int DIB_area_get(void* buffer) const;

    // Saving.
    int get_save_mode(const WCHAR* extension, save_mode& mode) const;
    int save_file(const char* path, UINT length, save_mode mode) const;

    // Editing.
    int rotate_multiple_90(UINT quarter_turns);
    int IP_contrast_invert();

    // View geometry.
    void device_rect_set(RECT rect);
    void device_rect_get(RECT& rect) const;
    void display_zoom_set(UINT zoom);
    int display_zoom_describe(RECT rect, UINT& zoom) const;
    void set_template_rect(RECT rect);
    void display_device_to_image(POINT& point) const;
    void display_image_to_device(POINT& point) const;

    // Scrolling.
    void display_scroll_area_set(POINT point, UINT& vertical, UINT& horizontal);
    int display_scroll_image(INT bar, UINT request, UINT& position, UINT limit);
    int get_scroll_pos(INT bar, INT& position) const;

    // Rendering.
    int display_image(HDC device_context, DWORD background, Gdiplus::Color shade) const;

private:
    int import_bitmap(Gdiplus::Bitmap& decoded);
    int import_bitmap(Gdiplus::Bitmap& decoded, Gdiplus::Status recorded);
    int count_pages(Gdiplus::Bitmap& decoded);
    void pack_DIB_rows(UINT stride, const BYTE* source);
    void release_page();
    int save_DIB(const WCHAR* path, const WCHAR* description) const;
    static void find_encoder(const WCHAR* description, CLSID& identifier);
    static bool wide_equal(const WCHAR* a, const WCHAR* b);
    static int rotate_bitmap(Gdiplus::Bitmap& bitmap, UINT quarter_turns);
    void relayout();
    void scroll_horizontal(UINT request, UINT& position, UINT limit);
    void scroll_vertical(UINT request, UINT& position, UINT limit);
    void clamp_scroll_pos(int axis, UINT limit);

    HGLOBAL image_DIB;
    BITMAPINFOHEADER DIB_header;
    UINT page_count;
    POINT image_resolution;
    POINT scroll_pos;
    RECT image_rect;
    RECT device_rect;
    RECT display_rect;
    RECT template_rect;
    UINT display_zoom;
};

}  // namespace Vellumcrafting
