// The 24-megapixel page the output benchmarks work on: a photograph-like picture (smooth gradients with
// some noise, so that the codecs have neither an easy nor a hopeless job) taken into an image object.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Vellumcraft.h"

namespace vcbench {

constexpr LONG page_width = 6000;
constexpr LONG page_height = 4000;
constexpr std::size_t page_stride = (3 * static_cast<std::size_t>(page_width) + 3) & ~std::size_t(3);
constexpr std::size_t page_bytes = page_stride * page_height;

// Bottom-up 24-bit rows, as in a DIB block.
inline std::vector<BYTE> photo_rows() {
    std::vector<BYTE> rows(page_bytes, 0);
    unsigned noise = 12345;
    for (LONG y = 0; y < page_height; ++y) {
        BYTE* row = rows.data() + static_cast<std::size_t>(page_height - 1 - y) * page_stride;
        for (LONG x = 0; x < page_width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int n = static_cast<int>((noise >> 16) & 15) - 8;
            auto clamp = [](int v) { return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v); };
            row[3 * x] = clamp(static_cast<int>(x * 255 / page_width) + n);
            row[3 * x + 1] = clamp(static_cast<int>(y * 255 / page_height) + n);
            row[3 * x + 2] = clamp(static_cast<int>((x + y) * 255 / (page_width + page_height)) + n);
        }
    }
    return rows;
}

// A 24-bit host DIB of width x height holding these bottom-up rows at 300 dpi: a moveable block, as hosts
// make them.
inline HGLOBAL host_dib(const std::vector<BYTE>& rows, LONG width, LONG height) {
    HGLOBAL host = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + rows.size());
    if (!host) return nullptr;
    auto* p = static_cast<BYTE*>(GlobalLock(host));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(rows.size());
    header.biXPelsPerMeter = header.biYPelsPerMeter = 11811;  // 300 dpi
    std::memcpy(p, &header, sizeof header);
    std::memcpy(p + sizeof header, rows.data(), rows.size());
    GlobalUnlock(host);
    return host;
}

// The same for rows of the benchmarks' page size.
inline HGLOBAL page_host_dib(const std::vector<BYTE>& rows) { return host_dib(rows, page_width, page_height); }

// Takes the page into the object through the copying import of a host DIB. Answers the library's status.
inline int take_page(Vellumcrafting::CVellumcraft& image, const std::vector<BYTE>& rows) {
    HGLOBAL host = page_host_dib(rows);
    if (!host) return Vellumcrafting::status_out_of_memory;
    const int status = image.image_import_DIB(host);
    GlobalFree(host);
    return status;
}

}  // namespace vcbench
