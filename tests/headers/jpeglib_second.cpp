// The library's header before jpeglib.h, which then takes the Windows INT32.
#include <Vellumcraft.h>

#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

int vellumcraft_header_pair_jpeglib_second() {
    Vellumcrafting::CVellumcraft page;
    return page.image_is_valid() ? 1 : 0;
}
