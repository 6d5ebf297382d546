// jpeglib.h's INT32 before the library's header.
#include <Vellumcraft.h>
#include <jpeglib.h>
#include <cstdio>  // jpeglib.h needs FILE

int vellumcraft_header_pair_jpeglib_first() {
    Vellumcrafting::CVellumcraft page;
    return page.image_is_valid() ? 1 : 0;
}
