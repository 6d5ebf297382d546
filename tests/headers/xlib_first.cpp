// Xlib.h's Status macro before the library's header.
#include <cstdio>  // jpeglib.h needs FILE

// The order is the point.
// clang-format off
#include <X11/Xlib.h>
#include <Vellumcraft.h>
// clang-format on

int vellumcraft_header_pair_xlib_first() {
    Vellumcrafting::CVellumcraft page;
    return page.image_is_valid() ? 1 : 0;
}
