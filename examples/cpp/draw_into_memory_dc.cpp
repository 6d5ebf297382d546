// Draws the view of a page into a memory device context and reads a pixel back: what a host does to print,
// to make a thumbnail or to test its view without a window. The same source builds on Windows and on Linux,
// where the stand-in makes the DC and the section.
//   draw_into_memory_dc PAGE
#include <Vellumcraft.h>

#include <cstdio>
#include <cstring>

using namespace Vellumcrafting;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_into_memory_dc PAGE\n");
        return 2;
    }
    CGdiPlusInit gdiplus;
    CVellumcraft page;
    if (page.load_file(argv[1], static_cast<UINT>(std::strlen(argv[1]))) != status_ok) return 1;

    // A 32-bit section, rows top-down (a negative height), selected into a memory DC. 24-bit sections draw
    // too; on Linux a section of 1, 4, 8 or 16 bits gets status_draw_failed, so make it 24 or 32.
    const LONG width = 640, height = 480;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dc || !section) return 1;
    HGDIOBJ previous = SelectObject(dc, section);

    // Lay the page out in the section's area at 25 %, centred, and draw it on a dark background, unshaded.
    page.device_rect_set({0, 0, width, height});
    page.display_zoom_set(25);
    const int drawn = page.display_image(dc, RGB(32, 32, 40), Gdiplus::Color(0, 0, 0, 0));
    GdiFlush();  // GDI may batch drawing; flush before reading the bits

    // Rows of 32-bit pixels, blue, green, red and a fourth byte, top row first.
    const BYTE* corner = static_cast<const BYTE*>(bits);
    std::printf("display_image: %d; top-left pixel: red %u, green %u, blue %u\n", drawn, corner[2], corner[1],
                corner[0]);
    const bool background = corner[2] == 32 && corner[1] == 32 && corner[0] == 40;

    SelectObject(dc, previous);
    DeleteObject(section);
    DeleteDC(dc);
    return drawn == status_ok && background ? 0 : 1;
}
