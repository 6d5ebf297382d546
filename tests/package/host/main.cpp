// A host outside the repository: Vellumcraft.h alone brings every name it uses.
#include <Vellumcraft.h>

#include <cstdio>

int main() {
    Vellumcrafting::CGdiPlusInit gdiplus;
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER));
    RECT area{0, 0, 640, 480};
    POINT point{1, 2};
    Gdiplus::Color shade(128, 0, 0, 0);
    Vellumcrafting::CVellumcraft page;
    Vellumcrafting::CVellumcraft copy(page);
    LONG width = 0, height = 0;
    WORD bits = 0;
    copy.image_dimensions_get(width, height, bits);
    std::printf("host sees %ld x %ld, %u bpp; area %ld wide; point (%ld, %ld); shade alpha %u\n",
                static_cast<long>(width), static_cast<long>(height), bits, static_cast<long>(area.right),
                static_cast<long>(point.x), static_cast<long>(point.y), shade.GetA());
    GlobalFree(dib);
    return copy.image_is_valid() ? 1 : 0;
}
