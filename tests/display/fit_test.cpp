// A page shown smaller than its own size, as at fit, against Pillow's antialiased resize of the same page
// (tests/data/make_resize_fixtures.py): every one-pixel stroke stays visible and a photograph keeps its
// values. Each fixture is the size the view draws the page at for its zoom, so that the page fills the area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Vellumcraft.h"
#include "display_support.h"
#include "test_support.h"

using vcdisplay::MemoryDC;
using Vellumcrafting::CVellumcraft;

namespace {

::testing::AssertionResult load(CVellumcraft& image, const std::string& name) {
    const std::string path = std::string(VC_TEST_DATA) + "/" + name;
    const int status = image.load_file(path.c_str(), static_cast<UINT>(path.size()));
    if (status != Vellumcrafting::status_ok) return ::testing::AssertionFailure() << name << ": status " << status;
    return ::testing::AssertionSuccess();
}

// The page shown at `zoom` in an area the size of Pillow's resize, which it then fills.
struct Shown {
    Shown(const CVellumcraft& page_in, const CVellumcraft& reference_in, UINT zoom)
        : reference(reference_in),
          width(dimension(reference_in, true)),
          height(dimension(reference_in, false)),
          frame(width, height) {
        CVellumcraft page(page_in);
        page.device_rect_set({0, 0, width, height});
        page.display_zoom_set(zoom);
        status = page.display_image(frame.dc(), RGB(255, 0, 255), Gdiplus::Color(0, 0, 0, 0));
    }
    static LONG dimension(const CVellumcraft& image, bool across) {
        LONG w = 0, h = 0;
        WORD bits = 0;
        image.image_dimensions_get(w, h, bits);
        return across ? w : h;
    }
    unsigned green(int x, int y, bool ours) const {
        return ((ours ? frame.pixel(x, y) : vctest::page_pixel(reference, x, y)) >> 8) & 0xff;
    }
    const CVellumcraft& reference;
    LONG width, height;
    MemoryDC frame;
    int status = -1;
};

// The strokes of resize_strokes.png: 30 rows across its top half and 60 columns down its bottom half.
struct Stroke {
    bool horizontal;
    int at;
};

// How much darker than white the darkest pixel is where the stroke lands, away from the half's ends.
unsigned darkness(const Shown& shown, const Stroke& stroke, bool ours) {
    const int centre = static_cast<int>((stroke.at + 0.5) * shown.width / 1400);
    const int limit = stroke.horizontal ? shown.height : shown.width;
    const int from = stroke.horizontal ? 3 : shown.height / 2 + 3;
    const int to = stroke.horizontal ? shown.width - 3 : shown.height - 3;
    unsigned darkest = 255;
    for (int along = std::max(centre - 1, 0); along <= std::min(centre + 1, limit - 1); ++along)
        for (int across = from; across < to; ++across)
            darkest = std::min(darkest,
                               stroke.horizontal ? shown.green(across, along, ours) : shown.green(along, across, ours));
    return 255 - darkest;
}

class Fit : public vctest::GdiplusTest {};

// Wine's GDI+ samples InterpolationModeHighQualityBilinear as plain bilinear, two page pixels of each
// row and column for each device pixel, so that a shrink there drops most one-pixel strokes and strays from
// the reference; GDI+ documents the mode as prefiltered, as the stand-in draws it.
#ifdef _WIN32
#define UNLESS_WINES_GDIPLUS(test) DISABLED_##test
#else
#define UNLESS_WINES_GDIPLUS(test) test
#endif

TEST_F(Fit, UNLESS_WINES_GDIPLUS(EveryOnePixelStrokeKeepsAtLeastHalfOfPillowsDarkness)) {
    CVellumcraft page;
    ASSERT_TRUE(load(page, "resize_strokes.png"));
    std::vector<Stroke> strokes;
    for (int k = 0; k < 30; ++k) strokes.push_back({true, static_cast<int>(20 + 22.5 * k)});
    for (int k = 0; k < 60; ++k) strokes.push_back({false, static_cast<int>(20 + 22.9 * k)});
    for (UINT zoom : {15u, 27u}) {
        CVellumcraft reference;
        ASSERT_TRUE(load(reference, "resize_strokes_" + std::to_string(zoom) + ".png"));
        const Shown shown(page, reference, zoom);
        ASSERT_EQ(shown.status, Vellumcrafting::status_ok);
        for (const Stroke& stroke : strokes) {
            const unsigned ours = darkness(shown, stroke, true), pillows = darkness(shown, stroke, false);
            EXPECT_GE(2 * ours, pillows) << "zoom " << zoom << (stroke.horizontal ? " row " : " column ") << stroke.at;
        }
    }
}

TEST_F(Fit, UNLESS_WINES_GDIPLUS(APhotographIsWithinTwoLevelsOfPillowOnAverage)) {
    CVellumcraft page;
    ASSERT_TRUE(load(page, "resize_photo.png"));
    for (UINT zoom : {15u, 27u, 50u}) {
        CVellumcraft reference;
        ASSERT_TRUE(load(reference, "resize_photo_" + std::to_string(zoom) + ".png"));
        const Shown shown(page, reference, zoom);
        ASSERT_EQ(shown.status, Vellumcrafting::status_ok);
        double total = 0;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const unsigned ours = shown.frame.pixel(x, y), theirs = vctest::page_pixel(reference, x, y);
                for (int shift = 0; shift < 24; shift += 8)
                    total +=
                        std::abs(static_cast<int>((ours >> shift) & 0xff) - static_cast<int>((theirs >> shift) & 0xff));
            }
        const double mean = total / (3.0 * shown.width * shown.height);
        EXPECT_LE(mean, 2.0) << "zoom " << zoom;
        RecordProperty("mean_error_zoom_" + std::to_string(zoom), std::to_string(mean));
    }
}

}  // namespace
