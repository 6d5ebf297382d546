// Saving with options, each beside the save it is measured against in the same run.
// - The 24-megapixel colour photograph with depth auto beside the plain save_file (TIFF and PNG). Target: at
//   most 1.05 times the plain save's time: the look at the pixels stops at the first ones that rule out
//   every depth below 24.
// - A bilevel A4 page at 300 dpi (2480 x 3508, strokes of text on white) with depth and compression auto
//   (a 1-bit Group 4 TIFF, a 1-bit PNG) beside libtiff alone writing the same 1-bit rows as Group 4: the
//   library's part of the whole-process comparison with tiffcp in bench/single_page_targets.sh.
// Both sides of a pair write the same file name, so that each replaces a file of the same history. Run with
// --benchmark_enable_random_interleaving=true for pairs under the same conditions. The bytes counter is the
// file's size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <tiffio.h>

#include "output_page.h"
#include "scratch_folder.h"

namespace {

using Vellumcrafting::CVellumcraft;
using Vellumcrafting::save_options;

constexpr LONG a4_width = 2480, a4_height = 3508;

// Whether pixel (x, y) of the text page is black: lines 42 pixels high of words made of stems and bars, as
// letters are, with gaps between words and lines.
bool ink(LONG x, LONG y) {
    const LONG line = y / 58, in_line = y % 58;
    if (y < 300 || y > a4_height - 300 || x < 200 || x > a4_width - 200 || in_line > 42) return false;
    const LONG shifted = x + line * 97, word = shifted / 180, in_word = shifted % 180;
    if (in_word > 120 + (word * 13 % 40)) return false;
    const LONG letter = in_word / 24, in_letter = in_word % 24;
    const bool stem = in_letter < 4 || ((letter + line) % 3 == 0 && in_letter >= 14 && in_letter < 18);
    const bool bar = (in_line < 4 && (letter + word) % 2 == 0) || (in_line >= 38 && (letter * 5 + line) % 3 != 0);
    return in_letter < 20 && (stem || bar);
}

struct Pages {
    Vellumcrafting::CGdiPlusInit gdiplus;
    CVellumcraft photo, text;
    std::vector<BYTE> text_bits;  // the text page in 1 bit, 1 for white, top row first

    Pages() {
        if (vcbench::take_page(photo, vcbench::photo_rows()) != Vellumcrafting::status_ok) std::abort();
        const std::size_t stride = (3 * std::size_t(a4_width) + 3) & ~std::size_t(3);
        std::vector<BYTE> rows(stride * a4_height, 0);
        const std::size_t bit_stride = (a4_width + 7) / 8;
        text_bits.assign(bit_stride * a4_height, 0);
        for (LONG y = 0; y < a4_height; ++y)
            for (LONG x = 0; x < a4_width; ++x) {
                const BYTE level = ink(x, y) ? 0 : 255;
                BYTE* p = rows.data() + std::size_t(a4_height - 1 - y) * stride + 3 * std::size_t(x);
                p[0] = p[1] = p[2] = level;
                if (level) text_bits[std::size_t(y) * bit_stride + x / 8] |= static_cast<BYTE>(0x80u >> (x % 8));
            }
        HGLOBAL host = vcbench::host_dib(rows, a4_width, a4_height);
        if (text.image_import_DIB(host) != Vellumcrafting::status_ok) std::abort();
        GlobalFree(host);
    }
    std::string path(const std::string& name) const {
        static const vcbench::ScratchFolder folder("vellumcraft-save-options-bench");
        return folder.path(name);
    }
};

Pages& pages() {
    static Pages* instance = new Pages();
    return *instance;
}

void save(benchmark::State& state, const CVellumcraft& image, const std::string& path, CVellumcraft::save_mode mode,
          const save_options* options) {
    for (auto _ : state) {
        const int status = options ? image.save_file(path.c_str(), static_cast<UINT>(path.size()), mode, *options)
                                   : image.save_file(path.c_str(), static_cast<UINT>(path.size()), mode);
        if (status != Vellumcrafting::status_ok) state.SkipWithError("save_file failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

save_options auto_options(bool compression) {
    save_options options;
    options.depth = save_options::depth_auto;
    if (compression) options.compression = save_options::compression_auto;
    return options;
}

void BM_photo_plain(benchmark::State& state) {
    const bool tiff = state.range(0) == 0;
    save(state, pages().photo, pages().path(tiff ? "photo.tif" : "photo.png"),
         tiff ? CVellumcraft::save_mode_tiff : CVellumcraft::save_mode_png, nullptr);
    state.SetLabel(tiff ? "tif" : "png");
}

void BM_photo_depth_auto(benchmark::State& state) {
    const bool tiff = state.range(0) == 0;
    const save_options options = auto_options(false);
    save(state, pages().photo, pages().path(tiff ? "photo.tif" : "photo.png"),
         tiff ? CVellumcraft::save_mode_tiff : CVellumcraft::save_mode_png, &options);
    state.SetLabel(tiff ? "tif" : "png");
}

void BM_text_page_auto(benchmark::State& state) {
    const bool tiff = state.range(0) == 0;
    const save_options options = auto_options(tiff);
    save(state, pages().text, pages().path(tiff ? "text.tif" : "text.png"),
         tiff ? CVellumcraft::save_mode_tiff : CVellumcraft::save_mode_png, &options);
    state.SetLabel(tiff ? "tif g4" : "png 1-bit");
}

void BM_text_page_libtiff_g4(benchmark::State& state) {
    Pages& p = pages();
    const std::string path = p.path("libtiff.tif");
    const std::size_t bit_stride = (a4_width + 7) / 8;
    std::vector<BYTE> row(bit_stride);
    for (auto _ : state) {
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(a4_width));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(a4_height));
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
        for (LONG y = 0; y < a4_height; ++y) {
            const BYTE* white_ones = p.text_bits.data() + std::size_t(y) * bit_stride;
            for (std::size_t i = 0; i < bit_stride; ++i) row[i] = static_cast<BYTE>(~white_ones[i]);
            TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0);
        }
        TIFFClose(tiff);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void two_formats(benchmark::internal::Benchmark* b) { b->Arg(0)->Arg(1); }

BENCHMARK(BM_photo_plain)
    ->Apply(two_formats)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_photo_depth_auto)
    ->Apply(two_formats)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_text_page_auto)
    ->Apply(two_formats)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_text_page_libtiff_g4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
