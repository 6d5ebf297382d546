// image_import_DIB: a page from a DIB handle. A block that image objects hold is shared through the
// registry; any other DIB is decoded by GDI+ and copied into a new block.
#include <cstring>

#include "../frame/dib_registry.h"
#include "../frame/failure_record.h"
#include "Vellumcraft.h"
#include "global_block.h"
#include "global_lock.h"
#include "host_dib_layout.h"
#include "resolution.h"

namespace Vellumcrafting {
namespace {

// GDI+ refuses a resolution that is not positive: an axis whose header gives none keeps the bitmap's own
// default.
void take_header_resolution(Gdiplus::Bitmap& decoded, const BITMAPINFOHEADER& header) {
    const LONG x = dpi_from_ppm(header.biXPelsPerMeter), y = dpi_from_ppm(header.biYPelsPerMeter);
    if (x <= 0 && y <= 0) return;
    const Gdiplus::REAL dpi_x = x > 0 ? static_cast<Gdiplus::REAL>(x) : decoded.GetHorizontalResolution();
    const Gdiplus::REAL dpi_y = y > 0 ? static_cast<Gdiplus::REAL>(y) : decoded.GetVerticalResolution();
    decoded.SetResolution(dpi_x, dpi_y);
}

}  // namespace

int CVellumcraft::image_import_DIB(const HGLOBAL dib) {
    // DIB_header is left alone until the page is replaced, so that a failure before then leaves the object
    // exactly as it was.
    const UINT32 holders = DIB_registry_adjust(dib, true);
    if (holders > 1) {
        // Sharing path: the reference just added becomes this object's. When the handle is the object's
        // own block, dropping the old reference leaves at least the new one.
        release_page();
        std::memcpy(&DIB_header, dib, sizeof DIB_header);
        image_DIB = dib;
        image_resolution.x = dpi_from_ppm(DIB_header.biXPelsPerMeter);
        image_resolution.y = dpi_from_ppm(DIB_header.biYPelsPerMeter);
        image_rect = RECT{0, 0, DIB_header.biWidth - 1, DIB_header.biHeight - 1};
        page_count = 1;
        return failure::settle(status_ok);
    }

    // Copying path. A handle the registry did not know is forgotten again: a host's block is never entered.
    if (holders == 1) DIB_registry_adjust(dib, false);
    const GlobalLockHolder lock(dib);
    if (!lock.address()) {
        failure::note_system_error();
        return failure::settle(status_out_of_memory);
    }
    HostDibLayout layout;
    if (!read_host_dib_layout(lock.address(), GlobalSize(dib), layout)) return failure::settle(status_imaging_failed);

    const GlobalBlock description(layout.info_bytes);
    if (!description.bytes()) return failure::settle(status_out_of_memory);
    std::memcpy(description.bytes(), lock.address(), layout.info_bytes);
    BITMAPINFOHEADER header;
    std::memcpy(&header, description.bytes(), sizeof header);

    // Disposed of before the host's block is unlocked: the bitmap reads the host's pixels in place.
    SetLastError(0);
    Gdiplus::Bitmap decoded(reinterpret_cast<const BITMAPINFO*>(description.bytes()),
                            lock.address() + layout.info_bytes);
    take_header_resolution(decoded, header);
    return failure::settle(import_bitmap(decoded));
}

}  // namespace Vellumcrafting
