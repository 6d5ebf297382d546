// What the scripted window sessions share: a mirror controller that takes the same input as the viewer,
// the reference frame drawn from it, and the screenshot the README shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "memory_dc.h"
#include "page_file.h"
#include "strip_painter.h"
#include "view_controller.h"

namespace vcsession {

inline const std::string sample = VC_SAMPLE_PAGE;
inline const std::string document = VC_SAMPLE_PAGES;
inline const std::string not_an_image = std::string(VC_TEST_DATA) + "/not_an_image.txt";

// True when the session must not be skipped for want of a display (the test scripts run it on Xvfb).
inline bool display_required() { return std::getenv("VELLUMCRAFT_REQUIRE_DISPLAY") != nullptr; }

// Compares the drawing area of a read-back window (rows from the top, 0x00RRGGBB, `stride` pixels a row)
// with display_image of the mirror's view into a memory DC of the same size; reports the first difference.
// The frame display_image draws is opaque everywhere, so the reference starts from a colour no view
// draws: a pixel the frame left uncovered shows as that colour in one and as old contents in the other.
inline ::testing::AssertionResult same_view(const vcview::ViewController& mirror, const std::uint32_t* window,
                                            int stride) {
    const int w = mirror.client_width(), h = mirror.client_height();
    vchost::MemoryDC reference(w, -h);
    if (!reference.ready()) return ::testing::AssertionFailure() << "no reference DC";
    constexpr std::uint32_t never_drawn = 0xff00ffu;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(reference.row(y));
        for (int x = 0; x < w; ++x) row[x] = never_drawn;
    }
    const int painted = mirror.paint(reference.dc());
    if (painted != Vellumcrafting::status_ok) return ::testing::AssertionFailure() << "paint " << painted;
    GdiFlush();
    long differing = 0;
    int first_x = -1, first_y = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((window[static_cast<long>(y) * stride + x] & 0xffffffu) != reference.pixel(x, y)) {
                if (differing++ == 0) first_x = x, first_y = y;
            }
    if (differing == 0) return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof text, "%ld pixels differ; the first at (%d, %d): window %06x, display_image %06x",
                  differing, first_x, first_y, window[static_cast<long>(first_y) * stride + first_x] & 0xffffffu,
                  reference.pixel(first_x, first_y));
    return ::testing::AssertionFailure() << text;
}

// Compares a read-back thumbnail strip (rows from the top, 0x00RRGGBB, `stride` pixels a row, `height` rows)
// with what the painter draws of the viewer's strip, every thumbnail made and the current page framed.
inline ::testing::AssertionResult same_strip(const vcview::ThumbnailStrip& strip, const std::uint32_t* window,
                                             int stride, int height) {
    for (UINT page = strip.first_visible(); page < strip.last_visible(); ++page)
        if (strip.state(page) != vcview::ThumbnailStrip::State::made)
            return ::testing::AssertionFailure() << "page " << page << " has no thumbnail";
    const int width = vcview::ThumbnailStrip::width;
    std::vector<std::uint32_t> painted(static_cast<std::size_t>(width) * height);
    vcview::paint_strip(strip, reinterpret_cast<BYTE*>(painted.data()), width * 4, height);
    long differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += (window[static_cast<long>(y) * stride + x] & 0xffffffu) !=
                         painted[static_cast<std::size_t>(y) * width + x];
    if (differing != 0) return ::testing::AssertionFailure() << differing << " pixels differ from the painter's";
    const RECT current = strip.square(strip.current());
    if ((window[static_cast<long>(current.top) * stride + current.left - 1] & 0xffffffu) !=
        vcview::StripColours::current)
        return ::testing::AssertionFailure() << "the current page is not framed";
    return ::testing::AssertionSuccess();
}

// Saves window pixels (rows from the top, 0x00RRGGBB, width a row) as a PNG through the library.
inline int save_screenshot(const std::vector<std::uint32_t>& pixels, int width, int height, const std::string& path) {
    const std::size_t rows = pixels.size() * 4;
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + rows);
    auto* p = dib ? static_cast<BYTE*>(GlobalLock(dib)) : nullptr;
    if (!p) return Vellumcrafting::status_out_of_memory;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;  // bottom-up, the plainest DIB
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::memcpy(p, &header, sizeof header);
    for (int y = 0; y < height; ++y)
        std::memcpy(p + sizeof header + static_cast<std::size_t>(height - 1 - y) * width * 4,
                    pixels.data() + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width) * 4);
    GlobalUnlock(dib);
    Vellumcrafting::CVellumcraft picture;
    int status = picture.image_import_DIB(dib);
    GlobalFree(dib);
    if (status == Vellumcrafting::status_ok) status = vchost::save_page(picture, path);
    return status;
}

}  // namespace vcsession
