// Xlib.h's Status macro before the library's header.
#include <Vellumcraft.h>
#include <X11/Xlib.h>
#include <cstdio>  // jpeglib.h needs FILE

int vellumcraft_header_pair_xlib_first() {
    Vellumcrafting::CVellumcraft page;
    return page.image_is_valid() ? 1 : 0;
}
