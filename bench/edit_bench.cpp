// The editing operations on a 24-megapixel page, each beside one memcpy of the page's bytes in the same
// run. Targets: rotate_multiple_90(1) at most 2.5 times the memcpy, IP_contrast_invert at most 1.5 times.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/page_bitmap_info.h"
#include "output_page.h"

namespace {

using Vellumcrafting::CVellumcraft;

struct Fixture {
    Vellumcrafting::CGdiPlusInit gdiplus;
    std::vector<BYTE> rows = vcbench::photo_rows();
    CVellumcraft image;
    std::vector<BYTE> copy_target = std::vector<BYTE>(vcbench::page_bytes, 1);

    Fixture() {
        if (vcbench::take_page(image, rows) != Vellumcrafting::status_ok) std::abort();
    }
};

Fixture& fixture() {
    static Fixture* instance = new Fixture();
    return *instance;
}

// Each turn makes the next page from the last one, as a host turning a page repeatedly does.
void BM_rotate_multiple_90(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        if (f.image.rotate_multiple_90(1) != Vellumcrafting::status_ok) state.SkipWithError("rotation failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * vcbench::page_bytes);
}

// What rotate_multiple_90 asks of GDI+: a bitmap over the DIB block, turned, then made a 32-bit DIB
// section (the turn is carried out on the way into the section). The rest of a rotation is import_bitmap
// packing that section into a new block.
void BM_gdiplus_turn_into_section(benchmark::State& state) {
    Fixture& f = fixture();
    HGLOBAL block = nullptr;
    f.image.image_DIB_pntr_get(block);
    const Vellumcrafting::PageBitmapInfo info(*static_cast<const BITMAPINFOHEADER*>(block));
    for (auto _ : state) {
        Gdiplus::Bitmap bitmap(info.info(), Vellumcrafting::page_pixels(block));
        HBITMAP section = nullptr;
        if (bitmap.RotateFlip(Gdiplus::Rotate90FlipNone) != Gdiplus::Ok ||
            bitmap.GetHBITMAP(Gdiplus::Color(255, 0, 0, 0), &section) != Gdiplus::Ok)
            state.SkipWithError("turn failed");
        DeleteObject(section);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * vcbench::page_bytes);
}

// A turn kept in the bitmap, 3-byte pixels into 3-byte pixels: made when the turned bitmap is first read,
// into fresh storage each time, so the figure includes the first touch of its pages.
void BM_gdiplus_turn_in_bitmap(benchmark::State& state) {
    Fixture& f = fixture();
    HGLOBAL block = nullptr;
    f.image.image_DIB_pntr_get(block);
    const Vellumcrafting::PageBitmapInfo info(*static_cast<const BITMAPINFOHEADER*>(block));
    for (auto _ : state) {
        Gdiplus::Bitmap bitmap(info.info(), Vellumcrafting::page_pixels(block));
        Gdiplus::Color first;
        if (bitmap.RotateFlip(Gdiplus::Rotate90FlipNone) != Gdiplus::Ok || bitmap.GetPixel(0, 0, &first) != Gdiplus::Ok)
            state.SkipWithError("turn failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * vcbench::page_bytes);
}

void BM_IP_contrast_invert(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        if (f.image.IP_contrast_invert() != Vellumcrafting::status_ok) state.SkipWithError("inversion failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * vcbench::page_bytes);
}

// The reference: one copy of the page's bytes into memory already in use.
void BM_memcpy_page(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::memcpy(f.copy_target.data(), f.rows.data(), vcbench::page_bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * vcbench::page_bytes);
}

BENCHMARK(BM_memcpy_page)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_rotate_multiple_90)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_gdiplus_turn_into_section)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_gdiplus_turn_in_bitmap)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_IP_contrast_invert)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
