// vellumcraft info FILE...: loads each file and tells its size, bit depth, resolution and page count, or
// why it could not be loaded; for a file of several pages, also each page's size and resolution, numbered
// from 0 as --page numbers them. Exits with 1 when any file failed.
#include <cstdio>
#include <string>

#include "Vellumcraft.h"
#include "commands.h"
#include "pdf_conversion.h"

namespace {

// Past this many, the pages of a file are summed up, not listed: each listed page is a load of its own, and a
// file can claim billions of pages in a few bytes each.
constexpr UINT listed_pages = 100000;

// Answers whether every page listed loaded; a page that did not is reported on stderr.
bool list_pages(const std::string& file, UINT pages) {
    Vellumcrafting::CVellumcraft page;
    bool all_loaded = true;
    for (UINT n = 0; n < pages && n < listed_pages; ++n) {
        const int status = page.load_file_page(file.c_str(), static_cast<UINT>(file.size()), n);
        if (status != Vellumcrafting::status_ok) {
            vctool::report_failure("info", file + " page " + std::to_string(n), status);
            all_loaded = false;
            continue;
        }
        LONG width = 0, height = 0, dpi_x = 0, dpi_y = 0;
        WORD bits = 0;
        page.image_dimensions_get(width, height, bits);
        page.image_resolution_get(dpi_x, dpi_y);
        std::printf("  page %u: %ld x %ld pixels, %ld x %ld dpi\n", n, static_cast<long>(width),
                    static_cast<long>(height), static_cast<long>(dpi_x), static_cast<long>(dpi_y));
    }
    if (pages > listed_pages) std::printf("  ... and %u more pages\n", pages - listed_pages);
    return all_loaded;
}

// Answers whether the file loaded.
bool describe(const std::string& file) {
    Vellumcrafting::CVellumcraft image;
    const int status = image.load_file(file.c_str(), static_cast<UINT>(file.size()));
    if (status != Vellumcrafting::status_ok) {
        vctool::report_failure("info", file, status);
        return false;
    }
    LONG width = 0, height = 0;
    WORD bits = 0;
    image.image_dimensions_get(width, height, bits);
    LONG dpi_x = 0, dpi_y = 0;
    image.image_resolution_get(dpi_x, dpi_y);
    UINT pages = 0;
    image.page_count_get(pages);
    std::printf("%s: %ld x %ld pixels, %u bits per pixel, %ld x %ld dpi, %u page%s\n", file.c_str(),
                static_cast<long>(width), static_cast<long>(height), static_cast<unsigned>(bits),
                static_cast<long>(dpi_x), static_cast<long>(dpi_y), pages, pages == 1 ? "" : "s");
    return pages < 2 || list_pages(file, pages);
}

int run(const vctool::Arguments& files) {
    if (files.empty()) return vctool::report_usage("info", "needs at least one FILE");
    for (const auto& file : files)
        if (vchost::names_pdf(file)) return vctool::report_usage("info", file + ": PDFs are written, not read");
    Vellumcrafting::CGdiPlusInit gdiplus;
    bool all_loaded = true;
    for (const auto& file : files) all_loaded = describe(file) && all_loaded;
    return all_loaded ? vctool::exit_success : vctool::exit_failed;
}

const vctool::Registration registration(
    {"info",
     "info FILE...\n"
     "\n"
     "Loads each FILE and prints its width and height in pixels, bits per pixel as held (always 24), resolution\n"
     "in dots per inch and number of pages; for a file of several pages, also each page's size and resolution,\n"
     "numbered from 0 as --page numbers them (the first 100000 pages).\n"
     "A file that can't be loaded is named on stderr with the library's status; the others are still\n"
     "described, and the exit status is then 1.\n",
     run});

}  // namespace
