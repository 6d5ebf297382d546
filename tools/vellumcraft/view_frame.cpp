#include "view_frame.h"

#include <cstring>
#include <vector>

#include "fit_zoom.h"
#include "memory_dc.h"
#include "page_file.h"

namespace vctool {
namespace {

// The frame as a host DIB: its header and rows in a movable global block. The section is bottom-up and of
// 24 bits, so its rows are already those of a DIB block. Null when memory is short.
HGLOBAL to_host_DIB(const vchost::MemoryDC& frame) {
    const BITMAPINFOHEADER& header = frame.header();
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, sizeof header + frame.size());
    auto* p = dib ? static_cast<BYTE*>(GlobalLock(dib)) : nullptr;
    if (!p) {
        if (dib) GlobalFree(dib);
        return nullptr;
    }
    std::memcpy(p, &header, sizeof header);
    std::memcpy(p + sizeof header, frame.bits(), frame.size());
    GlobalUnlock(dib);
    return dib;
}

// Draws the view into a memory DC and answers the frame as a host DIB, or the library's status. The DC goes
// before the frame is imported, so that the host holds one copy of the frame at a time.
int draw_frame(const Vellumcrafting::CVellumcraft& page, const ViewOptions& options, HGLOBAL& dib) {
    // The memory DC the view is drawn into: a DIB section of the drawing area's size.
    const vchost::MemoryDC frame(options.width, options.height, 24);
    if (!frame.ready()) return Vellumcrafting::status_out_of_memory;
    const int drawn = page.display_image(frame.dc(), options.background, Gdiplus::Color(options.shade));
    if (drawn != Vellumcrafting::status_ok) return drawn;
    GdiFlush();
    dib = to_host_DIB(frame);
    return dib ? Vellumcrafting::status_ok : Vellumcrafting::status_out_of_memory;
}

}  // namespace

int save_as(const Vellumcrafting::CVellumcraft& page, const std::string& path) { return vchost::save_page(page, path); }

UINT fit_zoom(const Vellumcrafting::CVellumcraft& page, int width, int height) {
    LONG w = 0, h = 0;
    WORD bits = 0;
    page.image_dimensions_get(w, h, bits);
    return vcview::fitting_zoom(w, h, width, height, 100000);
}

int render_view(Vellumcrafting::CVellumcraft& page, const ViewOptions& options, const std::string& path) {
    page.device_rect_set({0, 0, options.width, options.height});
    page.display_zoom_set(options.zoom ? options.zoom : fit_zoom(page, options.width, options.height));
    UINT position = static_cast<UINT>(options.scroll_x);
    page.display_scroll_image(SB_HORZ, SB_THUMBTRACK, position, 0x7fffffff);
    position = static_cast<UINT>(options.scroll_y);
    page.display_scroll_image(SB_VERT, SB_THUMBTRACK, position, 0x7fffffff);
    if (options.has_template) page.set_template_rect(options.template_rect);

    HGLOBAL dib = nullptr;
    const int drawn = draw_frame(page, options, dib);
    if (drawn != Vellumcrafting::status_ok) return drawn;
    Vellumcrafting::CVellumcraft picture;
    const int taken = picture.image_import_DIB(dib);
    GlobalFree(dib);  // the copying import leaves the host's block in the host's hands
    if (taken != Vellumcrafting::status_ok) return taken;
    return save_as(picture, path);
}

}  // namespace vctool
