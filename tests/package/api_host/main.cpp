// A host that calls the library's API alone, no Windows name of the stand-in's: linked with --as-needed, as
// gcc links by default, it needs nothing but libvellumcraft, which must then find the stand-in by itself.
//   api_host PAGE
#include <Vellumcraft.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    using namespace Vellumcrafting;
    if (argc != 2) return 2;
    CGdiPlusInit gdiplus;
    CVellumcraft page;
    const int status = page.load_file(argv[1], static_cast<UINT>(std::strlen(argv[1])));
    LONG width = 0, height = 0;
    WORD bits = 0;
    page.image_dimensions_get(width, height, bits);
    std::printf("api host: status %d, %ld x %ld pixels\n", status, static_cast<long>(width), static_cast<long>(height));
    return status == status_ok && width > 0 && height > 0 ? 0 : 1;
}
