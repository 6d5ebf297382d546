// vellumcraft info FILE...: tells each file's size, bit depth, resolution, page count and orientation, or why its facts
// could not be read; for a file of several pages, also each page's size and resolution, numbered from 0 as
// --page numbers them. Read from each page's facts: no page is decoded. Exits with 1 when any file failed.
#include <cstdio>
#include <string>

#include "Vellumcraft.h"
#include "commands.h"
#include "file_extension.h"

namespace {

// Past this many, the pages of a file are summed up, not listed: a file can claim billions of pages in a few
// bytes each.
constexpr UINT listed_pages = 100000;

// Answers whether the facts of every page listed could be read; a page whose could not is reported on stderr.
bool list_pages(const std::string& file, UINT pages) {
    bool all_read = true;
    for (UINT n = 0; n < pages && n < listed_pages; ++n) {
        Vellumcrafting::page_facts page;
        const int status = Vellumcrafting::page_facts_get(file.c_str(), static_cast<UINT>(file.size()), n, page);
        if (status != Vellumcrafting::status_ok) {
            vctool::report_failure("info", file + " page " + std::to_string(n), status);
            all_read = false;
            continue;
        }
        std::printf("  page %u: %ld x %ld pixels, %ld x %ld dpi, orientation %u\n", n, static_cast<long>(page.width),
                    static_cast<long>(page.height), static_cast<long>(page.resolution_x),
                    static_cast<long>(page.resolution_y), static_cast<unsigned>(page.orientation));
    }
    if (pages > listed_pages) std::printf("  ... and %u more pages\n", pages - listed_pages);
    return all_read;
}

// Answers whether the file's facts could be read.
bool describe(const std::string& file) {
    Vellumcrafting::page_facts first;
    const int status = Vellumcrafting::page_facts_get(file.c_str(), static_cast<UINT>(file.size()), 0, first);
    if (status != Vellumcrafting::status_ok) {
        vctool::report_failure("info", file, status);
        return false;
    }
    const UINT pages = first.page_count;
    // A file of one page tells its orientation on its own line; one of several, on each page's.
    std::printf("%s: %ld x %ld pixels, %u bits per pixel, %ld x %ld dpi, %u page%s", file.c_str(),
                static_cast<long>(first.width), static_cast<long>(first.height),
                static_cast<unsigned>(first.bits_per_pixel), static_cast<long>(first.resolution_x),
                static_cast<long>(first.resolution_y), pages, pages == 1 ? "" : "s");
    if (pages < 2)
        std::printf(", orientation %u\n", static_cast<unsigned>(first.orientation));
    else
        std::printf("\n");
    return pages < 2 || list_pages(file, pages);
}

int run(const vctool::Arguments& files) {
    if (files.empty()) return vctool::report_usage("info", "needs at least one FILE");
    for (const auto& file : files)
        if (vchost::names_pdf(file)) return vctool::report_usage("info", file + ": PDFs are written, not read");
    Vellumcrafting::CGdiPlusInit gdiplus;
    bool all_read = true;
    for (const auto& file : files) all_read = describe(file) && all_read;
    return all_read ? vctool::exit_success : vctool::exit_failed;
}

const vctool::Registration registration(
    {"info",
     "info FILE...\n"
     "\n"
     "Prints each FILE's width and height in pixels, bits per pixel as the file stores the first page (a loaded\n"
     "page always holds 24), resolution in dots per inch and number of pages; for a file of several pages,\n"
     "also each page's size and resolution, numbered from 0 as --page numbers them (the first 100000 pages).\n"
     "Each page's orientation follows, 1 to 8 as EXIF numbers them (the file's EXIF or TIFF Orientation; 1\n"
     "where it records none): how its stored rows are turned for showing, as convert --upright turns them.\n"
     "Read from the pages' facts: no page is decoded, so a page whose data is damaged is still listed.\n"
     "A file whose facts can't be read is named on stderr with the library's status; the others are still\n"
     "described, and the exit status is then 1.\n",
     run});

}  // namespace
