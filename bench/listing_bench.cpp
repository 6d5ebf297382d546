// Listing a long document: load_file_page of every page in turn, each page's size and resolution read, as
// `vellumcraft info` did, and page_facts_get of every page, as it does now. The documents, made at start-up into a temporary folder: a 300-frame 320 x 240 GIF (each
// frame a full screen of its own colours, written with giflib), a GIF of 20000 one-pixel frames, and a 5000-page
// TIFF of 16 x 16 RGB pages (libtiff). The reference in the same run is one load of the first page of each: a
// listing that neither walks nor composes from the start costs about the pages times that.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <tiffio.h>

#include <string>
#include <vector>

#include "Vellumcraft.h"
#include "scratch_folder.h"

namespace {

struct Documents {
    vcbench::ScratchFolder folder{"vellumcraft-listing-bench"};
    std::string long_gif = folder.path("long.gif"), dots_gif = folder.path("dots.gif"),
                pages_tif = folder.path("pages.tif");

    Documents() {
        write_gif(long_gif, 320, 240, 300);
        write_gif(dots_gif, 1, 1, 20000);
        write_tiff(pages_tif, 16, 16, 5000);
    }

    static void write_gif(const std::string& path, int width, int height, int frames) {
        int error = 0;
        GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
        std::vector<GifColorType> colours(256);
        for (int i = 0; i < 256; ++i) colours[i] = {GifByteType(i), GifByteType(255 - i), GifByteType(i * 7)};
        ColorMapObject* map = GifMakeMapObject(256, colours.data());
        EGifPutScreenDesc(gif, width, height, 8, 0, map);
        std::vector<GifPixelType> line(static_cast<std::size_t>(width));
        for (int f = 0; f < frames; ++f) {
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) line[x] = GifPixelType((x * 3 + y + f * 5) / 4);
                EGifPutLine(gif, line.data(), width);
            }
        }
        GifFreeMapObject(map);
        EGifCloseFile(gif, &error);
    }

    static void write_tiff(const std::string& path, unsigned width, unsigned height, unsigned pages) {
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        std::vector<unsigned char> row(width * 3);
        for (unsigned page = 0; page < pages; ++page) {
            TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
            TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
            TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
            for (unsigned y = 0; y < height; ++y) {
                for (unsigned x = 0; x < width * 3; ++x) row[x] = static_cast<unsigned char>(x + y + page);
                TIFFWriteScanline(tiff, row.data(), y, 0);
            }
            TIFFWriteDirectory(tiff);
        }
        TIFFClose(tiff);
    }
};

const Documents& documents() {
    static const Documents* made = new Documents();
    return *made;
}

const std::string& document(int which) {
    const Documents& d = documents();
    return which == 0 ? d.long_gif : which == 1 ? d.dots_gif : d.pages_tif;
}

const char* const names[] = {"300-frame 320x240 GIF", "20000 one-pixel GIF frames", "5000-page TIFF"};

// Every page loaded in turn, as info lists them.
void BM_list_every_page(benchmark::State& state) {
    const std::string& path = document(static_cast<int>(state.range(0)));
    Vellumcrafting::CGdiPlusInit gdiplus;
    Vellumcrafting::CVellumcraft image;
    UINT pages = 0;
    for (auto _ : state) {
        if (image.load_file(path.c_str(), static_cast<UINT>(path.size())) != Vellumcrafting::status_ok)
            state.SkipWithError("load_file failed");
        image.page_count_get(pages);
        for (UINT n = 0; n < pages; ++n) {
            if (image.load_file_page(path.c_str(), static_cast<UINT>(path.size()), n) != Vellumcrafting::status_ok)
                state.SkipWithError("load_file_page failed");
            LONG width = 0, height = 0, dpi_x = 0, dpi_y = 0;
            WORD bits = 0;
            image.image_dimensions_get(width, height, bits);
            image.image_resolution_get(dpi_x, dpi_y);
            benchmark::DoNotOptimize(width + height + dpi_x + dpi_y);
        }
    }
    state.SetLabel(std::string(names[state.range(0)]) + ", every page");
}
BENCHMARK(BM_list_every_page)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every page's facts read in turn, as info lists them now: no page is made.
void BM_list_every_page_facts(benchmark::State& state) {
    const std::string& path = document(static_cast<int>(state.range(0)));
    Vellumcrafting::CGdiPlusInit gdiplus;
    for (auto _ : state) {
        Vellumcrafting::page_facts facts;
        if (Vellumcrafting::page_facts_get(path.c_str(), static_cast<UINT>(path.size()), 0, facts) !=
            Vellumcrafting::status_ok)
            state.SkipWithError("page_facts_get failed");
        for (UINT n = 0; n < facts.page_count; ++n) {
            Vellumcrafting::page_facts page;
            if (Vellumcrafting::page_facts_get(path.c_str(), static_cast<UINT>(path.size()), n, page) !=
                Vellumcrafting::status_ok)
                state.SkipWithError("page_facts_get failed");
            benchmark::DoNotOptimize(page.width + page.height + page.resolution_x + page.resolution_y);
        }
    }
    state.SetLabel(std::string(names[state.range(0)]) + ", every page's facts");
}
BENCHMARK(BM_list_every_page_facts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The reference: the first page alone.
void BM_first_page(benchmark::State& state) {
    const std::string& path = document(static_cast<int>(state.range(0)));
    Vellumcrafting::CGdiPlusInit gdiplus;
    Vellumcrafting::CVellumcraft image;
    for (auto _ : state) {
        if (image.load_file_page(path.c_str(), static_cast<UINT>(path.size()), 0) != Vellumcrafting::status_ok)
            state.SkipWithError("load_file_page failed");
    }
    state.SetLabel(std::string(names[state.range(0)]) + ", first page (reference)");
}
BENCHMARK(BM_first_page)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    documents();
    benchmark::RunSpecifiedBenchmarks();
    delete &documents();
    benchmark::Shutdown();
    return 0;
}
