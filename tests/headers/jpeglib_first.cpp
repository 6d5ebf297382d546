// jpeglib.h's INT32 before the library's header.
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include <Vellumcraft.h>

int vellumcraft_header_pair_jpeglib_first() {
    Vellumcrafting::CVellumcraft page;
    return page.image_is_valid() ? 1 : 0;
}
