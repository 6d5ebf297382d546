// load_file_page of page 0, 1, 56 and 99 of a 100-page TIFF (1000 x 800 RGB pages, LZW, made at start-up with
// libtiff into a temporary folder). Opening the file reads the first page's entries and counts the pages;
// a later page is then decoded alone, its directory reached by walking the ones before it without reading
// their entries. So a later page costs what the first does plus the walk: page 0 is the reference in the
// same run.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Vellumcraft.h"
#include "scratch_folder.h"

namespace {

constexpr unsigned page_width = 1000, page_height = 800, page_total = 100;

struct PagesFile {
    vcbench::ScratchFolder folder{"vellumcraft-pages-bench"};
    std::string path = folder.path("pages.tif");

    PagesFile() {
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        std::vector<unsigned char> row(page_width * 3);
        for (unsigned page = 0; page < page_total; ++page) {
            TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page_width);
            TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page_height);
            TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
            TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(tiff, TIFFTAG_PAGENUMBER, page, page_total);
            for (unsigned y = 0; y < page_height; ++y) {
                for (unsigned x = 0; x < page_width; ++x) {
                    row[3 * x] = static_cast<unsigned char>(x + page);
                    row[3 * x + 1] = static_cast<unsigned char>(y);
                    row[3 * x + 2] = static_cast<unsigned char>((x ^ y) + 7 * page);
                }
                TIFFWriteScanline(tiff, row.data(), y, 0);
            }
            TIFFWriteDirectory(tiff);
        }
        TIFFClose(tiff);
    }
};

const PagesFile& pages_file() {
    static const PagesFile* file = new PagesFile();
    return *file;
}

void BM_load_file_page(benchmark::State& state) {
    const std::string& path = pages_file().path;
    const UINT page = static_cast<UINT>(state.range(0));
    Vellumcrafting::CGdiPlusInit gdiplus;
    Vellumcrafting::CVellumcraft image;
    for (auto _ : state) {
        const int status = image.load_file_page(path.c_str(), static_cast<UINT>(path.size()), page);
        if (status != Vellumcrafting::status_ok) state.SkipWithError("load_file_page failed");
    }
    state.SetLabel(page == 0 ? "first page (reference)" : "page " + std::to_string(page));
}
BENCHMARK(BM_load_file_page)->Arg(0)->Arg(1)->Arg(56)->Arg(99)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    pages_file();
    benchmark::RunSpecifiedBenchmarks();
    delete &pages_file();
    benchmark::Shutdown();
    return 0;
}
