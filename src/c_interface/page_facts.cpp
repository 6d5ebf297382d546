// The C interface of the page-facts query and the pixel limit.
#include "Vellumcraft.h"
#include "VellumcraftC.h"

// Looks up a page's facts in a local C++ record and copies them to the host's record after success
// alone, so a failed call leaves the host's fields as they were; the pixel limit is passed
// straight to and from the process-wide value.
int VELLUMCRAFT_CALL vellumcraft_page_facts_get(const char* path, UINT length, UINT page,
                                                vellumcraft_page_facts* facts) {
    if (facts == nullptr) return Vellumcrafting::status_null_pointer;
    try {
        Vellumcrafting::page_facts found;
        const int status = Vellumcrafting::page_facts_get(path, length, page, found);
        if (status != Vellumcrafting::status_ok) return status;
        facts->width = found.width;
        facts->height = found.height;
        facts->bits_per_pixel = found.bits_per_pixel;
        facts->resolution_x = found.resolution_x;
        facts->resolution_y = found.resolution_y;
        facts->page_count = found.page_count;
        facts->orientation = found.orientation;
        return status;
    } catch (...) {
        // Whatever the exception's kind, it is answered as exhausted memory.
        return Vellumcrafting::status_out_of_memory;
    }
}

// Zero switches the limit off, since within_pixel_limit() then accepts any size.
void VELLUMCRAFT_CALL vellumcraft_max_pixels_set(uint64_t pixels) { Vellumcrafting::max_pixels_set(pixels); }

uint64_t VELLUMCRAFT_CALL vellumcraft_max_pixels_get(void) { return Vellumcrafting::max_pixels_get(); }
