// display_image into a 1920 x 1080 memory DC for a 24-megapixel page, each scene against the same
// composite made directly with pixman in the same run: background bands, the page scaled bilinearly from
// its DIB block in place, the shade bands, and one draw of the off-screen frame onto the DC's section.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>

#include "display/view_bands.h"
#include "display_scenes.h"
#include "pixman_page_draw.h"

namespace {

using vcbench::scenes;

// gdiplus is declared ahead of image because members are constructed in declaration order, so GDI+
// is started before the image object exists and before make_page hands it the page.
struct Fixture {
    Vellumcrafting::CGdiPlusInit gdiplus;
    Vellumcrafting::CVellumcraft image;
    vcbench::ViewDC view;
    Fixture() { vcbench::make_page(image); }
};

// Built on first use and never deleted, so both benchmarks share one page and one view, and no
// destructor runs at exit.
Fixture& fixture() {
    static Fixture* instance = new Fixture();
    return *instance;
}

void BM_display_image(benchmark::State& state) {
    Fixture& f = fixture();
    // Zoom, scrolling and template are set before the loop, so their cost stays out of the timing.
    vcbench::set_scene(f.image, scenes[state.range(0)]);
    for (auto _ : state) {
        int status = f.image.display_image(f.view.dc(), vcbench::background, vcbench::shade);
        benchmark::DoNotOptimize(status);
    }
    state.SetLabel(scenes[state.range(0)].name);
}

// What the image object holds, read back through its public queries and the view's own arithmetic.
struct SceneGeometry {
    Vellumcrafting::view::Placement placement;
    const BYTE* pixels;
};

// pixman takes 16-bit premultiplied channels: each is scaled by alpha with rounding, then
// multiplied by 257 so that 255 becomes 65535. The shade (96, 0, 0, 64) gives blue (64 * 96 + 127)
// / 255 = 24, stored as 6168, and alpha 24672.
pixman_color_t colour16(Gdiplus::ARGB argb) {
    const unsigned a = argb >> 24;
    auto channel = [a](unsigned v) { return static_cast<uint16_t>(((v * a + 127) / 255) * 257); };
    return {channel((argb >> 16) & 0xff), channel((argb >> 8) & 0xff), channel(argb & 0xff),
            static_cast<uint16_t>(a * 257)};
}

void fill(pixman_image_t* target, const Vellumcrafting::view::Bands& bands, Gdiplus::ARGB argb) {
    const pixman_color_t colour = colour16(argb);
    for (const auto& b : bands) {
        if (b.Width <= 0 || b.Height <= 0) continue;
        // Bands may reach past the view, so each is clipped to it; x2 and y2 are exclusive. X =
        // -50 with Width = 80 becomes 0 to 30, and a band wholly outside ends up with x2 <= x1 and
        // is skipped below.
        pixman_box32_t box{std::max(b.X, 0), std::max(b.Y, 0), std::min(b.X + b.Width, vcbench::view_width),
                           std::min(b.Y + b.Height, vcbench::view_height)};
        if (box.x2 > box.x1 && box.y2 > box.y1) pixman_image_fill_boxes(PIXMAN_OP_OVER, target, &colour, 1, &box);
    }
}

void BM_pixman_reference(benchmark::State& state) {
    Fixture& f = fixture();
    vcbench::set_scene(f.image, scenes[state.range(0)]);
    // The scene's placement, recovered from the object's public state.
    RECT display{};
    f.image.device_rect_get(display);
    INT sx = 0, sy = 0;
    f.image.get_scroll_pos(SB_HORZ, sx);
    f.image.get_scroll_pos(SB_VERT, sy);
    // These corners must stay equal to the template set_scene sets, (1500, 1000) to (4500, 3000);
    // the calls below turn them into device coordinates in place.
    POINT tl{vcbench::page_width / 4, vcbench::page_height / 4};
    POINT br{3 * vcbench::page_width / 4, 3 * vcbench::page_height / 4};
    f.image.display_image_to_device(tl);
    f.image.display_image_to_device(br);
    const Vellumcrafting::view::Placement p{
        display, {sx, sy}, {0, 0, vcbench::view_width, vcbench::view_height}, {tl.x, tl.y, br.x, br.y}};
    HGLOBAL block = nullptr;
    f.image.image_DIB_pntr_get(block);
    const std::size_t stride = (3 * static_cast<std::size_t>(vcbench::page_width) + 3) & ~std::size_t(3);
    // The rows are stored bottom-up, so the picture's top row is the last in memory, 40 + 18000 *
    // 3999 bytes in, past the 40-byte header. The negative stride given to pixman then walks back
    // towards the block's start.
    BYTE* top_row = static_cast<BYTE*>(block) + 40 + stride * (vcbench::page_height - 1);
    const Gdiplus::Rect page = Vellumcrafting::view::page_rectangle(p);

    for (auto _ : state) {
        pixman_image_t* dc = pixman_image_create_bits(
            PIXMAN_x8r8g8b8, vcbench::view_width, vcbench::view_height,
            reinterpret_cast<uint32_t*>(f.view.bits()) + (vcbench::view_height - 1) * vcbench::view_width,
            -4 * vcbench::view_width);
        // With null bits pixman allocates and clears the frame itself, so each iteration pays for
        // a new frame.
        pixman_image_t* offscreen =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, vcbench::view_width, vcbench::view_height, nullptr, 0);
        // The background constant has a zero alpha byte; without the OR it would be fully
        // transparent under PIXMAN_OP_OVER.
        fill(offscreen, Vellumcrafting::view::background_bands(p), 0xff000000u | vcbench::background);

        pixman_image_t* source =
            pixman_image_create_bits(PIXMAN_r8g8b8, vcbench::page_width, vcbench::page_height,
                                     reinterpret_cast<uint32_t*>(top_row), -static_cast<int>(stride));
        vcbench::composite_page(source, offscreen, vcbench::scale_page_onto_frame(source, page));
        // The shade is translucent, so it must come after the page to darken it.
        fill(offscreen, Vellumcrafting::view::shade_bands(p), vcbench::shade.GetValue());
        pixman_image_composite32(PIXMAN_OP_OVER, offscreen, nullptr, dc, 0, 0, 0, 0, 0, 0, vcbench::view_width,
                                 vcbench::view_height);
        pixman_image_unref(source);
        // This frees the frame's pixels too, whereas source and dc only wrap memory owned
        // elsewhere.
        pixman_image_unref(offscreen);
        pixman_image_unref(dc);
    }
    state.SetLabel(scenes[state.range(0)].name);
}

// DenseRange includes both ends, and its values index scenes, so a change to that array needs the
// same change here.
BENCHMARK(BM_display_image)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixman_reference)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
