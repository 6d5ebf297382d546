// vellumcraft share: makes, copies and queries image objects, and shows that copies share one page.
#include <cstdio>

#include "Vellumcraft.h"
#include "commands.h"

namespace {

// The values start at zero, so a getter that writes nothing leaves zeros to print rather than
// garbage. The block handle is the evidence of sharing: equal handles in two rows mean one block.
void describe(const char* label, const Vellumcrafting::CVellumcraft& image) {
    LONG width = 0, height = 0;
    WORD bits = 0;
    image.image_dimensions_get(width, height, bits);
    UINT pages = 0;
    image.page_count_get(pages);
    LONG dpi_x = 0, dpi_y = 0;
    image.image_resolution_get(dpi_x, dpi_y);
    HGLOBAL block = nullptr;
    image.image_DIB_pntr_get(block);
    std::printf("%-10s valid=%d  %ld x %ld, %u bpp, %u page(s), %ld x %ld dpi, block %p\n", label,
                image.image_is_valid() ? 1 : 0, static_cast<long>(width), static_cast<long>(height), bits, pages,
                static_cast<long>(dpi_x), static_cast<long>(dpi_y), block);
}

int run(const vctool::Arguments&) {
    Vellumcrafting::CGdiPlusInit gdiplus;
    Vellumcrafting::CVellumcraft original;
    describe("new", original);
    // The two values differ so that a row with x and y exchanged would stand out.
    original.image_resolution_set(300, 150);
    Vellumcrafting::CVellumcraft copy(original);
    describe("copy", copy);
    // Constructed empty first so that the next line runs the assignment operator; an initializer
    // here would run the copy constructor a second time.
    Vellumcrafting::CVellumcraft assigned;
    assigned = copy;
    describe("assigned", assigned);
    std::printf("Copies share one DIB block by reference count; an empty object holds none.\n");
    return vctool::exit_success;
}

const vctool::Registration registration(
    {"share",
     "share\n"
     "\n"
     "Makes an empty image object, copies it and assigns it, and prints what each copy reports: copies share\n"
     "one DIB block by reference count, and an empty object holds none.\n",
     run});

}  // namespace
