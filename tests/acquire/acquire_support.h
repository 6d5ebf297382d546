// Helpers of the acquisition tests: host DIBs built byte by byte, registry counts and view state.
#pragma once

#include <cstring>
#include <vector>

#include "Vellumcraft.h"
#include "frame/dib_registry.h"
#include "test_support.h"

namespace vctest {

// The stand-in answers every failure with its documented status; other GDI+ builds may pick others.
#ifdef _WIN32
constexpr bool exact_statuses = false;
#else
constexpr bool exact_statuses = true;
#endif

// The fixtures' pattern (tests/data/make_fixtures.py): pixel (x, y) of page p is PAL16[(x + 3y + 5p) % 16].
inline unsigned fixture_pattern(LONG x, LONG y, LONG page = 0) {
    static constexpr unsigned pal16[16] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff, 0xff00ff,
                                           0x840021, 0x21e784, 0xc6ef42, 0x42f7c6, 0xf7ef63, 0x6bf7f7,
                                           0x6300e7, 0xe7ff63, 0x8ce7ad, 0xade7a5};
    return pal16[(x + 3 * y + 5 * page) % 16];
}

// A host's global memory block, freed when the test is done with it.
class HostBlock {
public:
    explicit HostBlock(HGLOBAL handle) : handle_(handle) {}
    ~HostBlock() {
        if (handle_) GlobalFree(handle_);
    }
    HostBlock(const HostBlock&) = delete;
    HostBlock& operator=(const HostBlock&) = delete;
    HGLOBAL get() const { return handle_; }

    std::vector<BYTE> bytes() const {
        std::vector<BYTE> copy(GlobalSize(handle_));
        std::memcpy(copy.data(), GlobalLock(handle_), copy.size());
        GlobalUnlock(handle_);
        return copy;
    }

private:
    HGLOBAL handle_;
};

// A packed DIB put together field by field: a header of any size, then masks, colours and rows.
class DibBytes {
public:
    DibBytes(LONG width, LONG height, WORD bits, DWORD compression = BI_RGB, DWORD header_size = 40, LONG x_ppm = 3780,
             LONG y_ppm = 3780)
        : bytes_(header_size, 0) {
        const BITMAPINFOHEADER h = dib_header(width, height, bits, compression, header_size, x_ppm, y_ppm);
        std::memcpy(bytes_.data(), &h, sizeof h);
    }
    BITMAPINFOHEADER& header() { return *reinterpret_cast<BITMAPINFOHEADER*>(bytes_.data()); }
    // Writes three masks at offset 40, inside a V4 or V5 header.
    DibBytes& masks_inside(DWORD red, DWORD green, DWORD blue) {
        const DWORD masks[3] = {red, green, blue};
        std::memcpy(bytes_.data() + 40, masks, sizeof masks);
        return *this;
    }
    DibBytes& dwords(const std::vector<DWORD>& values) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + 4 * values.size());
        if (!values.empty()) std::memcpy(bytes_.data() + at, values.data(), 4 * values.size());
        return *this;
    }
    DibBytes& rows(const std::vector<BYTE>& values) {
        bytes_.insert(bytes_.end(), values.begin(), values.end());
        return *this;
    }
    // The DIB in a new global block of its own size (or `size` bytes, the DIB cut short or padded).
    HGLOBAL global(UINT flags = GMEM_MOVEABLE, SIZE_T size = 0) const {
        if (size == 0) size = bytes_.size();
        HGLOBAL handle = GlobalAlloc(flags | GMEM_ZEROINIT, size);
        if (!handle) return nullptr;
        std::memcpy(GlobalLock(handle), bytes_.data(), size < bytes_.size() ? size : bytes_.size());
        GlobalUnlock(handle);
        return handle;
    }
    const std::vector<BYTE>& bytes() const { return bytes_; }

private:
    std::vector<BYTE> bytes_;
};

// The number of references the registry holds for a handle, read without changing it.
inline UINT32 holders(HGLOBAL handle) {
    if (!handle) return 0;
    const UINT32 with_probe = Vellumcrafting::DIB_registry_adjust(handle, true);
    Vellumcrafting::DIB_registry_adjust(handle, false);
    return with_probe - 1;
}

inline HGLOBAL block_of(const Vellumcrafting::CVellumcraft& image) {
    HGLOBAL block = nullptr;
    image.image_DIB_pntr_get(block);
    return block;
}

inline BITMAPINFOHEADER header_of(const Vellumcrafting::CVellumcraft& image) {
    BITMAPINFOHEADER header{};
    std::memcpy(&header, block_of(image), sizeof header);
    return header;
}

// The view state an import may or may not touch: zoom, scroll offsets and the laid-out page.
struct View {
    UINT zoom = 0;
    INT scroll_x = 0, scroll_y = 0;
    RECT display{};
    bool operator==(const View& o) const {
        return zoom == o.zoom && scroll_x == o.scroll_x && scroll_y == o.scroll_y &&
               std::memcmp(&display, &o.display, sizeof display) == 0;
    }
};

// Zooms to 200 % in a 100 x 100 area and scrolls by (7, 9).
inline void move_view(Vellumcrafting::CVellumcraft& image) {
    image.device_rect_set(RECT{0, 0, 100, 100});
    image.display_zoom_set(200);
    UINT position = 7;
    image.display_scroll_image(SB_HORZ, SB_THUMBTRACK, position, 1000);
    position = 9;
    image.display_scroll_image(SB_VERT, SB_THUMBTRACK, position, 1000);
}

inline View view_of(const Vellumcrafting::CVellumcraft& image) {
    View view;
    // In an area as wide as the rectangle described, the zoom described is the object's own.
    image.display_zoom_describe(RECT{0, 0, 100, 100}, view.zoom);
    image.get_scroll_pos(SB_HORZ, view.scroll_x);
    image.get_scroll_pos(SB_VERT, view.scroll_y);
    image.device_rect_get(view.display);
    return view;
}

struct PageFacts {
    bool valid = false;
    LONG width = 0, height = 0;
    WORD bits = 0;
    UINT pages = 0;
    LONG dpi_x = 0, dpi_y = 0;
    RECT rect{};
    DWORD area = 0;
    HGLOBAL block = nullptr;
    bool operator==(const PageFacts& o) const {
        return valid == o.valid && width == o.width && height == o.height && bits == o.bits && pages == o.pages &&
               dpi_x == o.dpi_x && dpi_y == o.dpi_y && std::memcmp(&rect, &o.rect, sizeof rect) == 0 &&
               area == o.area && block == o.block;
    }
};

inline PageFacts facts_of(const Vellumcrafting::CVellumcraft& image) {
    PageFacts f;
    f.valid = image.image_is_valid();
    image.image_dimensions_get(f.width, f.height, f.bits);
    image.page_count_get(f.pages);
    image.image_resolution_get(f.dpi_x, f.dpi_y);
    image.image_rect_get(f.rect);
    image.DIB_area_size_get(f.area);
    f.block = block_of(image);
    return f;
}

}  // namespace vctest
