// A host outside the repository: Vellumcraft.h alone brings every name it uses. It hands a page in as a
// DIB, turns it and reads it back, so that the packaged library's GDI+ path runs too.
#include <Vellumcraft.h>

#include <cstdio>
#include <cstring>

int main() {
    using namespace Vellumcrafting;
    CGdiPlusInit gdiplus;

    // A 3 x 2 host DIB, 24 bits per pixel, rows of 12 bytes, bottom-up.
    const LONG width = 3, height = 2, stride = 12;
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + stride * height);
    if (!dib) return 1;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biSizeImage = stride * height;
    header->biXPelsPerMeter = header->biYPelsPerMeter = 3780;  // 96 dots per inch
    BYTE* pixels = reinterpret_cast<BYTE*>(header + 1);
    for (LONG i = 0; i < stride * height; ++i) pixels[i] = static_cast<BYTE>(i % 4 == 3 ? 0 : 10 + i);
    GlobalUnlock(dib);

    CVellumcraft page;
    int status = page.image_import_DIB(dib);
    GlobalFree(dib);
    if (status != status_ok) return std::printf("import: status %d\n", status), 1;
    CVellumcraft copy(page);  // shares the block
    status = copy.rotate_multiple_90(1);
    if (status != status_ok) return std::printf("rotate: status %d\n", status), 1;

    LONG w = 0, h = 0, cw = 0, ch = 0;
    WORD bits = 0;
    page.image_dimensions_get(w, h, bits);
    copy.image_dimensions_get(cw, ch, bits);
    DWORD size = 0;
    copy.DIB_area_size_get(size);
    std::printf("Vellumcraft %s: page %ld x %ld, turned copy %ld x %ld, %u bpp, %lu bytes of rows\n",
                VELLUMCRAFT_VERSION_STRING, static_cast<long>(w), static_cast<long>(h), static_cast<long>(cw),
                static_cast<long>(ch), bits, static_cast<unsigned long>(size));
    return w == 3 && h == 2 && cw == 2 && ch == 3 && bits == 24 && size == 8 * 3 ? 0 : 1;
}
