/*
 * Paints the strip back to front into the caller's 32-bit rows: the background, then for each
 * visible page the frame if it is current, and over that its thumbnail, a failure cross or a plain
 * waiting square. The strip decides which pages are visible and where they lie. Squares may hang
 * over the top or bottom, so fill and copy_thumbnail both clip to the strip's width and the given
 * height before they write.
 */
#include "strip_painter.h"

#include <algorithm>

namespace vcview {
namespace {

// A rectangle of one colour, clipped to the strip.
void fill(BYTE* rows, std::ptrdiff_t stride, int height, RECT r, std::uint32_t colour) {
    const LONG left = std::max<LONG>(0, r.left), right = std::min<LONG>(ThumbnailStrip::width, r.right);
    for (LONG y = std::max<LONG>(0, r.top); y < std::min<LONG>(height, r.bottom); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(rows + stride * y);
        // A rectangle wholly off one side ends up with right below left; taking the larger of the
        // two makes the range empty instead of running backwards.
        std::fill(row + left, row + std::max(left, right), colour);
    }
}

// The thumbnail's pixels from its DIB block (24-bit rows, bottom-up, padded to 4 bytes), clipped to the strip.
void copy_thumbnail(BYTE* rows, std::ptrdiff_t stride, int height, const Vellumcrafting::CVellumcraft& thumbnail,
                    RECT at) {
    HGLOBAL dib = nullptr;
    thumbnail.image_DIB_pntr_get(dib);
    if (!dib) return;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(static_cast<void*>(dib));
    const LONG width = header->biWidth, dib_height = header->biHeight;
    // Rows are padded to whole 4-byte units: a width of 50 takes 150 bytes of pixels and a stride
    // of 152.
    const std::size_t dib_stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    const BYTE* pixels = reinterpret_cast<const BYTE*>(header) + header->biSize;
    for (LONG y = std::max<LONG>(at.top, 0); y < std::min<LONG>(at.bottom, height); ++y) {
        const LONG source_y = y - at.top;
        if (source_y >= dib_height) break;
        // The last row stored is the top of the picture: with 100 rows, source_y 0 reads row 99.
        const BYTE* source = pixels + dib_stride * static_cast<std::size_t>(dib_height - 1 - source_y);
        auto* row = reinterpret_cast<std::uint32_t*>(rows + stride * y);
        for (LONG x = std::max<LONG>(at.left, 0); x < std::min<LONG>(at.right, ThumbnailStrip::width); ++x) {
            const BYTE* p = source + 3 * static_cast<std::size_t>(x - at.left);
            // The bytes lie blue, green, red, so 0x10, 0x20, 0x30 become 0x302010.
            row[x] = static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
        }
    }
}

// A page that could not be read: its square with a cross through it.
void paint_failed(BYTE* rows, std::ptrdiff_t stride, int height, RECT box) {
    fill(rows, stride, height, box, StripColours::failed);
    const LONG size = box.right - box.left;
    // Each step paints one pixel of both diagonals, going through fill so that a partly visible
    // square is clipped.
    for (LONG i = 0; i < size; ++i)
        for (const LONG x : {box.left + i, box.right - 1 - i})
            fill(rows, stride, height, {x, box.top + i, x + 1, box.top + i + 1}, StripColours::cross);
}

}  // namespace

void paint_strip(const ThumbnailStrip& strip, BYTE* rows, std::ptrdiff_t stride, int height) {
    fill(rows, stride, height, {0, 0, ThumbnailStrip::width, height}, StripColours::background);
    for (UINT page = strip.first_visible(); page < strip.last_visible(); ++page) {
        const RECT box = strip.square(page);
        if (page == strip.current()) {
            const int f = StripColours::frame;
            // The frame is a larger filled rectangle whose inside is then cleared, so a thumbnail
            // narrower than its square has background beside it, not the frame's colour.
            fill(rows, stride, height, {box.left - f, box.top - f, box.right + f, box.bottom + f},
                 StripColours::current);
            fill(rows, stride, height, box, StripColours::background);
        }
        // A page made again after an edit shows its thumbnail before until the new one is there.
        if (const Vellumcrafting::CVellumcraft* thumbnail = strip.shown_thumbnail(page)) {
            LONG width = 0, picture_height = 0;
            WORD bits = 0;
            thumbnail->image_dimensions_get(width, picture_height, bits);
            copy_thumbnail(rows, stride, height, *thumbnail, strip.picture(page, width, picture_height));
        } else if (strip.state(page) == ThumbnailStrip::State::failed) {
            paint_failed(rows, stride, height, box);
        } else {
            fill(rows, stride, height, box, StripColours::waiting);
        }
    }
}

}  // namespace vcview
