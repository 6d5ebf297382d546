// Saves a frame that the host drew: the section's pixels become a DIB of the host's own, which a second image
// object takes in by copy and saves like any page.
//   save_drawn_frame PAGE OUT.png
#include <Vellumcraft.h>

#include <cstdio>
#include <cstring>

using namespace Vellumcrafting;

namespace {

// The frame as a packed DIB in a global block the caller frees: a header, then the rows as the section holds
// them (bottom-up here, as its positive height says).
HGLOBAL packed_DIB(const BITMAPINFOHEADER& header, const void* bits) {
    const SIZE_T stride = ((static_cast<SIZE_T>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    const SIZE_T pixels = stride * static_cast<SIZE_T>(header.biHeight);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof header + pixels);
    if (!block) return nullptr;
    BYTE* at = static_cast<BYTE*>(GlobalLock(block));
    std::memcpy(at, &header, sizeof header);
    std::memcpy(at + sizeof header, bits, pixels);
    GlobalUnlock(block);
    return block;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_drawn_frame PAGE OUT.png\n");
        return 2;
    }
    CGdiPlusInit gdiplus;
    CVellumcraft page;
    if (page.load_file(argv[1], static_cast<UINT>(std::strlen(argv[1]))) != status_ok) return 1;

    const LONG width = 400, height = 300;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dc || !section) return 1;
    HGDIOBJ previous = SelectObject(dc, section);

    // At 30 %, with everything outside the middle of the page shaded.
    page.device_rect_set({0, 0, width, height});
    page.display_zoom_set(30);
    RECT image{};
    page.image_rect_get(image);
    page.set_template_rect({image.right / 4, image.bottom / 4, image.right * 3 / 4, image.bottom * 3 / 4});
    int status = page.display_image(dc, RGB(255, 255, 255), Gdiplus::Color(96, 0, 0, 0));
    GdiFlush();

    // The frame is the host's DIB: image_import_DIB copies it, so the block is freed at once.
    CVellumcraft frame;
    if (status == status_ok) {
        HGLOBAL dib = packed_DIB(info.bmiHeader, bits);
        status = dib ? frame.image_import_DIB(dib) : status_out_of_memory;
        if (dib) GlobalFree(dib);
    }
    CVellumcraft::save_mode mode = CVellumcraft::save_mode_none;
    if (status == status_ok) status = frame.get_save_mode(VELLUMCRAFT_TEXT("PNG"), mode);
    if (status == status_ok) status = frame.save_file(argv[2], static_cast<UINT>(std::strlen(argv[2])), mode);
    std::printf("saved the drawn frame: status %d\n", status);

    SelectObject(dc, previous);
    DeleteObject(section);
    DeleteDC(dc);
    return status == status_ok ? 0 : 1;
}
