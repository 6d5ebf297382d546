// The display benchmark's scenes, shared by the native benchmark and the Windows timing program: a
// 24-megapixel page drawn into a 1920 x 1080 view at fit zoom, at 100% and at 400%, with a shaded template.
#pragma once

#include <cstring>

#include "Vellumcraft.h"
#include "frame/dib_registry.h"
#include "memory_dc.h"

namespace vcbench {

inline constexpr int view_width = 1920;
inline constexpr int view_height = 1080;
inline constexpr LONG page_width = 6000;
inline constexpr LONG page_height = 4000;
inline constexpr DWORD background = 0x00303030;
inline const Gdiplus::Color shade(96, 0, 0, 64);

struct Scene {
    const char* name;
    UINT zoom;
};
// 27% is the largest zoom at which 6000 x 4000 fits in 1920 x 1080.
inline constexpr Scene scenes[] = {{"fit", 27}, {"100%", 100}, {"400%", 400}};

// A DIB block holding a document-like page (paper with a soft gradient and dark rules), taken in by
// sharing so that the benchmark measures drawing only.
inline void make_page(Vellumcrafting::CVellumcraft& image) {
    const std::size_t stride = (3 * static_cast<std::size_t>(page_width) + 3) & ~std::size_t(3);
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 40 + stride * page_height);
    auto* header = static_cast<BITMAPINFOHEADER*>(block);
    *header = {sizeof(BITMAPINFOHEADER),
               page_width,
               page_height,
               1,
               24,
               BI_RGB,
               static_cast<DWORD>(stride * page_height),
               11811,
               11811,
               0,
               0};
    BYTE* rows = static_cast<BYTE*>(block) + 40;
    for (LONG y = 0; y < page_height; ++y) {
        BYTE* row = rows + static_cast<std::size_t>(page_height - 1 - y) * stride;
        const bool rule = y % 80 < 3;
        for (LONG x = 0; x < page_width; ++x) {
            const BYTE paper = static_cast<BYTE>(235 + (x + y) % 20);
            const BYTE ink = rule && x % 1000 < 900 ? 30 : paper;
            row[3 * x] = ink;
            row[3 * x + 1] = ink;
            row[3 * x + 2] = static_cast<BYTE>(ink > 20 ? ink - 10 : ink);
        }
    }
    Vellumcrafting::DIB_registry_adjust(block, true);
    image.image_import_DIB(block);
    Vellumcrafting::DIB_registry_adjust(block, false);
}

// Lays the page out at the scene's zoom, centres the view on the page's middle, and shades all but the
// middle half of the page.
inline void set_scene(Vellumcrafting::CVellumcraft& image, const Scene& scene) {
    image.device_rect_set({0, 0, view_width, view_height});
    image.display_zoom_set(scene.zoom);
    RECT laid{};
    image.device_rect_get(laid);
    UINT vertical = 0, horizontal = 0;
    image.display_scroll_image(SB_HORZ, SB_TOP, horizontal, 0);
    image.display_scroll_image(SB_VERT, SB_TOP, vertical, 0);
    if (laid.right - laid.left > view_width || laid.bottom - laid.top > view_height)
        image.display_scroll_area_set({(laid.right - laid.left) / 2, (laid.bottom - laid.top) / 2}, vertical,
                                      horizontal);
    image.set_template_rect({page_width / 4, page_height / 4, 3 * page_width / 4, 3 * page_height / 4});
}

// A memory DC with a 32-bit DIB section of the view's size.
struct ViewDC : vchost::MemoryDC {
    ViewDC() : MemoryDC(view_width, view_height) {}
};

}  // namespace vcbench
