// The library's header before jpeglib.h, which then takes the Windows INT32.
#include <cstdio>  // jpeglib.h needs FILE

// The order is the point.
// clang-format off
#include <Vellumcraft.h>
#include <jpeglib.h>
// clang-format on

int vellumcraft_header_pair_jpeglib_second() {
    Vellumcrafting::CVellumcraft page;
    return page.image_is_valid() ? 1 : 0;
}
