// jpeglib.h before the C interface's header, in C.
#include <stdio.h>  // jpeglib.h needs FILE

// The order is the point.
// clang-format off
#include <jpeglib.h>
#include <VellumcraftC.h>
// clang-format on

int vellumcraft_header_pair_jpeglib_first_c(void) {
    int32_t mode = 0;
    return vellumcraft_get_save_mode(0, "PNG", &mode);
}
