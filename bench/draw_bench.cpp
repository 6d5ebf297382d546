// The page draw of display_image alone: GdipDrawImageRectI of the 24-megapixel 24-bit page into a 1920 x 1080
// PARGB frame, scaled to the display scenes' zooms and centred, beside pixman compositing the same draw in
// the same run. With one thread (threads:1) it measures the stand-in's own bilinear rows for 24-bit pixels
// against pixman's path for them; threads:0 is the whole pool. prefilter:1 draws with
// InterpolationModeHighQualityBilinear, as display_image does below 100%, where every source pixel
// contributes; at 100% and above that mode draws as the bilinear one.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display_scenes.h"
#include "pixman_page_draw.h"
#include "vcplatform_seam.h"

namespace {

using vcbench::scenes;

struct Fixture {
    Vellumcrafting::CGdiPlusInit gdiplus;
    Vellumcrafting::CVellumcraft image;
    const BYTE* rows = nullptr;  // the page's DIB rows, bottom-up
    std::size_t stride = 0;
    std::vector<std::uint32_t> frame =
        std::vector<std::uint32_t>(std::size_t(vcbench::view_width) * vcbench::view_height);
    Fixture() {
        vcbench::make_page(image);
        HGLOBAL block = nullptr;
        image.image_DIB_pntr_get(block);
        rows = static_cast<const BYTE*>(block) + sizeof(BITMAPINFOHEADER);
        stride = (3 * static_cast<std::size_t>(vcbench::page_width) + 3) & ~std::size_t(3);
    }
};

Fixture& fixture() {
    static Fixture* instance = new Fixture();
    return *instance;
}

// The page at the scene's zoom, over the inclusive extent of its laid-out rectangle, centred on the frame.
Gdiplus::Rect placed(const vcbench::Scene& scene) {
    const int width = static_cast<int>((vcbench::page_width - 1) * scene.zoom / 100) + 1;
    const int height = static_cast<int>((vcbench::page_height - 1) * scene.zoom / 100) + 1;
    return {(vcbench::view_width - width) / 2, (vcbench::view_height - height) / 2, width, height};
}

void BM_stand_in_draw(benchmark::State& state) {
    Fixture& f = fixture();
    const vcbench::Scene& scene = scenes[state.range(0)];
    vcplatform::seam::set_pool_threads(static_cast<std::size_t>(state.range(1)));
    BITMAPINFO info{};
    info.bmiHeader = {
        sizeof(BITMAPINFOHEADER), vcbench::page_width, vcbench::page_height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    Gdiplus::GpBitmap* page = nullptr;
    Gdiplus::GpBitmap* frame = nullptr;
    Gdiplus::GpGraphics* graphics = nullptr;
    Gdiplus::DllExports::GdipCreateBitmapFromGdiDib(&info, const_cast<BYTE*>(f.rows), &page);
    Gdiplus::DllExports::GdipCreateBitmapFromScan0(vcbench::view_width, vcbench::view_height, 4 * vcbench::view_width,
                                                   PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(f.frame.data()),
                                                   &frame);
    Gdiplus::DllExports::GdipGetImageGraphicsContext(frame, &graphics);
    Gdiplus::DllExports::GdipSetInterpolationMode(
        graphics, state.range(2) ? Gdiplus::InterpolationModeHighQualityBilinear : Gdiplus::InterpolationModeBilinear);
    const Gdiplus::Rect at = placed(scene);
    for (auto _ : state) {
        Gdiplus::Status status =
            Gdiplus::DllExports::GdipDrawImageRectI(graphics, page, at.X, at.Y, at.Width, at.Height);
        benchmark::DoNotOptimize(status);
    }
    Gdiplus::DllExports::GdipDeleteGraphics(graphics);
    Gdiplus::DllExports::GdipDisposeImage(frame);
    Gdiplus::DllExports::GdipDisposeImage(page);
    vcplatform::seam::set_pool_threads(0);
    state.SetLabel(scene.name);
}

void BM_pixman_draw(benchmark::State& state) {
    Fixture& f = fixture();
    const vcbench::Scene& scene = scenes[state.range(0)];
    const BYTE* top_row = f.rows + f.stride * (vcbench::page_height - 1);
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_r8g8b8, vcbench::page_width, vcbench::page_height,
                                 reinterpret_cast<uint32_t*>(const_cast<BYTE*>(top_row)), -static_cast<int>(f.stride));
    pixman_image_t* frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, vcbench::view_width, vcbench::view_height,
                                                     f.frame.data(), 4 * vcbench::view_width);
    const vcbench::FrameBox box = vcbench::scale_page_onto_frame(source, placed(scene));
    for (auto _ : state) vcbench::composite_page(source, frame, box);
    pixman_image_unref(frame);
    pixman_image_unref(source);
    state.SetLabel(scene.name);
}

BENCHMARK(BM_stand_in_draw)
    ->ArgsProduct({{0, 1, 2}, {1, 0}, {0, 1}})
    ->ArgNames({"scene", "threads", "prefilter"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixman_draw)->DenseRange(0, 2)->ArgName("scene")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
