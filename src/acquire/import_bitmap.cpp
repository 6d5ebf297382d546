// import_bitmap: the one maker of new DIB blocks. GDI+ renders the decoded bitmap's active frame into a
// 32-bit DIB section, which is packed into a new 24-bit block that replaces the object's page.
#include <cstring>

#include "../frame/dib_registry.h"
#include "../frame/failure_record.h"
#include "Vellumcraft.h"
#include "block_rows.h"
#include "gdi_bitmap_holder.h"
#include "page_selection.h"
#include "pixel_limit.h"
#include "resolution.h"

namespace Vellumcrafting {

int CVellumcraft::drop_page(int status) {
    release_page();
    std::memset(&DIB_header, 0, sizeof DIB_header);
    return status;
}

int CVellumcraft::import_bitmap(Gdiplus::Bitmap& decoded) { return import_bitmap(decoded, decoded.GetLastStatus()); }

// `recorded` is the status of the bitmap's making, read once: reading it clears it.
int CVellumcraft::import_bitmap(Gdiplus::Bitmap& decoded, Gdiplus::Status recorded, Gdiplus::ARGB background) {
    // A page over the pixel limit is refused from its size, before the intermediate bitmap takes memory.
    if (recorded == Gdiplus::Ok && !within_pixel_limit(decoded.GetWidth(), decoded.GetHeight()))
        return drop_page(status_too_many_pixels);
    // Rendered before the old page goes: the decoded bitmap may read its pixels from the old block.
    HBITMAP rendered = nullptr;
    const Gdiplus::Status rendering = decoded.GetHBITMAP(Gdiplus::Color(background), &rendered);
    const GdiBitmapHolder intermediate(rendered);

    drop_page(status_ok);
    if (recorded != Gdiplus::Ok) {
        failure::note_gdiplus(recorded);
        return status_of_decoding(recorded);
    }
    // Pixels decoded as they are first read may be found damaged only now: a failed decoding, as at the
    // bitmap's making.
    if (!intermediate.get() && (rendering == Gdiplus::GenericError || rendering == Gdiplus::Win32Error)) {
        failure::note_gdiplus(rendering);
        return status_imaging_failed;
    }

    DIBSECTION section;
    std::memset(&section, 0, sizeof section);
    if (!intermediate.get() || GetObjectA(intermediate.get(), sizeof(DIBSECTION), &section) == 0 ||
        !is_packable_section(section))
        return status_bitmap_query_failed;

    count_pages(decoded);
    image_resolution.x = rounded_dpi(decoded.GetHorizontalResolution());
    image_resolution.y = rounded_dpi(decoded.GetVerticalResolution());
    display_zoom = 100;
    DIB_header = section.dsBmih;
    DIB_header.biXPelsPerMeter = ppm_from_dpi(image_resolution.x);
    DIB_header.biYPelsPerMeter = ppm_from_dpi(image_resolution.y);

    // A page whose rows would not fit biSizeImage can't be held in a block.
    BlockRows rows;
    if (!block_rows(DIB_header.biWidth, DIB_header.biHeight, rows)) return status_out_of_memory;
    image_DIB = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + static_cast<SIZE_T>(rows.bytes));
    if (!image_DIB) {
        failure::note_system_error();
        return status_out_of_memory;
    }

    pack_DIB_rows(rows.stride, static_cast<const BYTE*>(section.dsBm.bmBits));
    DIB_registry_adjust(image_DIB, true);
    image_rect = RECT{0, 0, DIB_header.biWidth - 1, DIB_header.biHeight - 1};
    scroll_pos = POINT{0, 0};
    return status_ok;
}

}  // namespace Vellumcrafting
