// The library's header before Xlib.h.
#include <cstdio>  // jpeglib.h needs FILE

// The order is the point.
// clang-format off
#include <Vellumcraft.h>
#include <X11/Xlib.h>
// clang-format on

int vellumcraft_header_pair_xlib_second() {
    Vellumcrafting::CVellumcraft page;
    return page.image_is_valid() ? 1 : 0;
}
