// Construction, copying, assignment, destruction and the simple queries of the image object.
#include <cstring>

#include "Vellumcraft.h"
#include "dib_registry.h"

namespace Vellumcrafting {

// Objects can share one DIB block: each holds its handle, and the registry counts the holders.
// Copying adds a reference, while release_page, reached from assignment and destruction, drops one
// and frees the block when the answer is 0. A new object has no block and a zoom of 100, and the
// queries read plain fields without touching the block.
CVellumcraft::CVellumcraft()
    : image_DIB(nullptr),
      DIB_header(),
      page_count(0),
      image_resolution(),
      scroll_pos(),
      image_rect(),
      device_rect(),
      display_rect(),
      template_rect(),
      display_zoom(100) {}

CVellumcraft::CVellumcraft(const CVellumcraft& source)
    : image_DIB(source.image_DIB),
      DIB_header(source.DIB_header),
      page_count(source.page_count),
      image_resolution(source.image_resolution),
      scroll_pos(source.scroll_pos),
      image_rect(source.image_rect),
      device_rect(source.device_rect),
      display_rect(source.display_rect),
      template_rect(source.template_rect),
      display_zoom(source.display_zoom) {
    // A source without a page passes null here, which the registry ignores, so the copy is simply
    // empty too.
    DIB_registry_adjust(image_DIB, true);
}

CVellumcraft& CVellumcraft::operator=(const CVellumcraft& source) {
    // Without this return, release_page could free the block and would null image_DIB, which is
    // then read back from the same object.
    if (&source == this) return *this;
    DIB_header = source.DIB_header;
    page_count = source.page_count;
    image_resolution = source.image_resolution;
    scroll_pos = source.scroll_pos;
    image_rect = source.image_rect;
    device_rect = source.device_rect;
    display_rect = source.display_rect;
    template_rect = source.template_rect;
    display_zoom = source.display_zoom;
    // The drop comes before the add, so assigning between two holders of one block frees nothing.
    release_page();
    image_DIB = source.image_DIB;
    DIB_registry_adjust(image_DIB, true);
    return *this;
}

CVellumcraft::~CVellumcraft() { release_page(); }

// The null test comes first because the registry also answers 0 for a null handle. Clearing
// image_DIB makes a second call do nothing.
void CVellumcraft::release_page() {
    if (image_DIB && DIB_registry_adjust(image_DIB, false) == 0) GlobalFree(image_DIB);
    image_DIB = nullptr;
}

bool CVellumcraft::image_is_valid() const { return image_DIB != nullptr; }

void CVellumcraft::page_count_get(UINT& count) const { count = page_count; }

// These come from the object's own header copy, which release_page leaves as it was, so nonzero
// dimensions don't prove that a page is held.
void CVellumcraft::image_dimensions_get(LONG& width, LONG& height, WORD& bits_per_pixel) const {
    width = DIB_header.biWidth;
    height = DIB_header.biHeight;
    bits_per_pixel = DIB_header.biBitCount;
}

void CVellumcraft::image_rect_get(RECT& rect) const { rect = image_rect; }

void CVellumcraft::image_resolution_get(LONG& x, LONG& y) const {
    x = image_resolution.x;
    y = image_resolution.y;
}

void CVellumcraft::image_resolution_set(LONG x, LONG y) {
    image_resolution.x = x;
    image_resolution.y = y;
}

}  // namespace Vellumcrafting
