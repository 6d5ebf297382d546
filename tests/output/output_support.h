// Helpers of the output tests: pages taken in from host DIBs with a given pattern and resolution.
#pragma once

#include <gtest/gtest.h>

#include "../acquire/acquire_support.h"
#include "test_support.h"

namespace vctest {

// Takes a width x height page whose pixel (x, y) is pattern(x, y) into the object, by copy. The host
// DIB records x_dpi and y_dpi.
inline ::testing::AssertionResult take_page(Vellumcrafting::CVellumcraft& image, LONG width, LONG height,
                                            unsigned (*pattern)(LONG x, LONG y), LONG x_dpi = 96, LONG y_dpi = 96) {
    HostBlock host(make_pattern_dib(width, height, pattern));
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(host.get()));
    header->biXPelsPerMeter = static_cast<LONG>(x_dpi / 0.0254 + 0.5);
    header->biYPelsPerMeter = static_cast<LONG>(y_dpi / 0.0254 + 0.5);
    GlobalUnlock(host.get());
    const int status = image.image_import_DIB(host.get());
    if (status != Vellumcrafting::status_ok) return ::testing::AssertionFailure() << "import answered " << status;
    return ::testing::AssertionSuccess();
}

// Every pixel of the page against the pattern, reporting the first difference.
inline ::testing::AssertionResult page_is(const Vellumcrafting::CVellumcraft& image, LONG width, LONG height,
                                          unsigned (*pattern)(LONG x, LONG y)) {
    LONG w = 0, h = 0;
    WORD bits = 0;
    image.image_dimensions_get(w, h, bits);
    if (w != width || h != height) return ::testing::AssertionFailure() << "page is " << w << " x " << h;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            if (page_pixel(image, x, y) != pattern(x, y))
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " is " << std::hex
                                                     << page_pixel(image, x, y) << ", not " << pattern(x, y);
    return ::testing::AssertionSuccess();
}

}  // namespace vctest
