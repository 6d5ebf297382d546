// jpeglib.h's INT32 before the library's header.
#include <cstdio>  // jpeglib.h needs FILE

// The order is the point.
// clang-format off
#include <jpeglib.h>
#include <Vellumcraft.h>
// clang-format on

int vellumcraft_header_pair_jpeglib_first() {
    Vellumcrafting::CVellumcraft page;
    return page.image_is_valid() ? 1 : 0;
}
