// DIB sections, memory device contexts, and the GDI calls on them.
#include "gdi_objects.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "../large_buffers.h"
#include "../live_handles.h"
#include "../picture_size.h"
#include "../handle_counts.h"

namespace vcplatform {
namespace {

// Never destroyed: objects may be released while the process exits.
LiveHandles& live_sections() {
    // The static is built on the first call, and by one thread even when several arrive at once,
    // so sections can be made at any point of start-up.
    static LiveHandles* instance = new LiveHandles(state::handles().gdi_bitmaps);
    return *instance;
}

// Contexts have a registry of their own, so a bitmap's handle passed as an HDC is not found here
// and the other way round.
LiveHandles& live_contexts() {
    static LiveHandles* instance = new LiveHandles(state::handles().device_contexts);
    return *instance;
}

// The lowest LONG is refused as a height because DibSection::height() negates negative heights,
// and -2147483648 has no positive counterpart in 32 bits. Zero sizes are refused too, while a
// negative height passes and means top-down rows.
bool header_is_acceptable(const BITMAPINFOHEADER& h) {
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == std::numeric_limits<LONG>::min() || h.biPlanes != 1)
        return false;
    switch (h.biBitCount) {
        case 1:
        case 4:
        case 8:
        case 24:
            return h.biCompression == BI_RGB;
        case 16:
        case 32:
            return h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS;
        default:
            return false;
    }
}

}  // namespace

DibSection::DibSection() { live_sections().enter(this); }

// Also runs for a section whose making failed half-way, when bits is still null. The block is
// released by `size`, so that field must keep the value the block was allocated for.
DibSection::~DibSection() {
    release_large(bits, size);
    live_sections().leave(this);
}

DeviceContext::DeviceContext() { live_contexts().enter(this); }

DeviceContext::~DeviceContext() { live_contexts().leave(this); }

// The casts only work out an address; nothing is read through it until the registry has confirmed
// it, so a stale or foreign handle gives null. They pass through HBITMAP__ because that base
// pointer is what callers were given as the handle.
DibSection* as_dib_section(HGDIOBJ handle) {
    auto* candidate = static_cast<DibSection*>(static_cast<HBITMAP__*>(handle));
    return handle && live_sections().contains(candidate) ? candidate : nullptr;
}

DeviceContext* as_device_context(HDC handle) {
    auto* candidate = static_cast<DeviceContext*>(handle);
    return handle && live_contexts().contains(candidate) ? candidate : nullptr;
}

namespace {

// A section described by the header, without its bits.
std::unique_ptr<DibSection> describe_section(const BITMAPINFO* info) {
    // Every early return drops the unique_ptr, whose destructor takes the section out of the
    // registry again.
    if (!info || !header_is_acceptable(info->bmiHeader)) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    std::unique_ptr<DibSection> section(new (std::nothrow) DibSection());
    if (!section) return nullptr;
    section->header = h;
    // Only the plain header is kept, even when the caller's is a longer one, so the size is set to
    // match.
    section->header.biSize = sizeof(BITMAPINFOHEADER);
    PictureSize picture;
    // height() reads the section's own header, so the copy above has to come first.
    if (!picture_size(static_cast<std::uint64_t>(h.biWidth), section->height(), h.biBitCount, picture)) return nullptr;
    section->row_bytes = picture.stride;
    section->size = picture.bytes;
    section->header.biSizeImage = static_cast<DWORD>(picture.bytes);
    if (h.biCompression == BI_BITFIELDS) {
        // The masks are found by the caller's biSize, not the section's: after a 40-byte header
        // they are the twelve bytes from offset 40.
        const auto* masks = reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(info) + h.biSize);
        std::memcpy(section->masks, masks, sizeof section->masks);
    } else if (h.biBitCount == 16) {
        // Five bits a channel, red in bits 10 to 14 and blue in the lowest five, which is what
        // BI_RGB means at 16 bits.
        section->masks[0] = 0x7c00;
        section->masks[1] = 0x03e0;
        section->masks[2] = 0x001f;
    } else if (h.biBitCount == 24 || h.biBitCount == 32) {
        section->masks[0] = 0xff0000;
        section->masks[1] = 0x00ff00;
        section->masks[2] = 0x0000ff;
    }
    if (h.biBitCount <= 8) {
        UINT full = 1u << h.biBitCount;
        // For 8 bits `full` is 256: a biClrUsed of 16 copies 16 entries, while 0 or 300 copies
        // 256. The caller's table must hold that many; entries past them stay zero.
        UINT used = h.biClrUsed != 0 && h.biClrUsed < full ? h.biClrUsed : full;
        std::memcpy(section->colours, info->bmiColors, used * sizeof(RGBQUAD));
        section->colour_count = used;
    }
    return section;
}

}  // namespace

DibSection* create_dib_section(const BITMAPINFO* info, bool zeroed) {
    std::unique_ptr<DibSection> section = describe_section(info);
    if (!section) return nullptr;
    section->bits = static_cast<BYTE*>(allocate_large(section->size ? section->size : 1, zeroed));
    if (!section->bits) return nullptr;
    return section.release();
}

DibSection* create_dib_section_over(const BITMAPINFO* info, LargeBlock& bits) {
    std::unique_ptr<DibSection> section = describe_section(info);
    // The sizes must be equal because the destructor will release the block by the section's size.
    // Ownership moves only after every check has passed.
    if (!section || !bits || bits.size() != section->size) return nullptr;
    section->bits = bits.release();
    return section.release();
}

}  // namespace vcplatform

using vcplatform::as_device_context;
using vcplatform::as_dib_section;
using vcplatform::DeviceContext;
using vcplatform::DibSection;

extern "C" {

// The caller's pointer is cleared first, so each failure leaves it null. The section made belongs
// to the caller until DeleteObject.
HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, VOID** bits, HANDLE section, DWORD) {
    if (bits) *bits = nullptr;
    // File-mapping sections and palette-index colour tables are not part of the stand-in.
    if (usage != DIB_RGB_COLORS || section != nullptr) return nullptr;
    DibSection* made = vcplatform::create_dib_section(info);
    if (!made) return nullptr;
    if (bits) *bits = made->bits;
    return made;
}

// A null buffer asks for the size needed. A buffer that holds a BITMAP but not a whole DIBSECTION
// gets the BITMAP alone, and a smaller one gets 0.
int WINAPI GetObjectA(HANDLE object, int buffer_bytes, LPVOID buffer) {
    using Spoiled = vcplatform::test_build::SectionFault;
    DibSection* section = as_dib_section(object);
    if (!section || section->description_fault == Spoiled::not_described) return 0;
    if (!buffer) return static_cast<int>(sizeof(DIBSECTION));
    if (buffer_bytes < static_cast<int>(sizeof(BITMAP))) return 0;
    DIBSECTION description{};
    description.dsBm.bmType = 0;
    description.dsBm.bmWidth = section->header.biWidth;
    // The height is positive here even for top-down rows; the sign survives only in dsBmih, which
    // a BITMAP-sized buffer does not receive.
    description.dsBm.bmHeight = static_cast<LONG>(section->height());
    description.dsBm.bmWidthBytes = static_cast<LONG>(section->row_bytes);
    description.dsBm.bmPlanes = 1;
    description.dsBm.bmBitsPixel = section->header.biBitCount;
    description.dsBm.bmBits = section->bits;
    // These faults alter the description alone; the section keeps its real bits and row size.
    if (section->description_fault == Spoiled::no_bits) description.dsBm.bmBits = nullptr;
    if (section->description_fault == Spoiled::wider_rows) description.dsBm.bmWidthBytes += 4;
    if (buffer_bytes < static_cast<int>(sizeof(DIBSECTION))) {
        std::memcpy(buffer, &description.dsBm, sizeof(BITMAP));
        return static_cast<int>(sizeof(BITMAP));
    }
    description.dsBmih = section->header;
    std::memcpy(description.dsBitfields, section->masks, sizeof description.dsBitfields);
    description.dshSection = nullptr;
    description.dsOffset = 0;
    std::memcpy(buffer, &description, sizeof(DIBSECTION));
    return static_cast<int>(sizeof(DIBSECTION));
}

DWORD WINAPI GetObjectType(HGDIOBJ object) {
    if (as_dib_section(object)) return OBJ_BITMAP;
    if (as_device_context(static_cast<HDC>(object))) return OBJ_MEMDC;
    return 0;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    DibSection* section = as_dib_section(object);
    // A bitmap selected into a device context is not deleted, as in GDI.
    if (!section || section->selected_into) return FALSE;
    delete section;
    return TRUE;
}

HDC WINAPI CreateCompatibleDC(HDC) {
    std::unique_ptr<DeviceContext> context(new (std::nothrow) DeviceContext());
    if (!context) return nullptr;
    // BITMAPINFO declares a single colour, so this lays out a header with two behind it. With
    // biClrUsed at 0, describe_section copies both entries of a 1-bit table.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } mono{{sizeof(BITMAPINFOHEADER), 1, 1, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    context->default_bitmap = vcplatform::create_dib_section(reinterpret_cast<const BITMAPINFO*>(&mono));
    if (!context->default_bitmap) return nullptr;
    context->selected = context->default_bitmap;
    // Marks the default bitmap as taken, so DeleteObject and other contexts refuse it while it is
    // selected.
    context->default_bitmap->selected_into = context.get();
    return context.release();
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* context = as_device_context(dc);
    DibSection* section = as_dib_section(object);
    if (!context || !section) return nullptr;
    // A bitmap can be in one context at a time; selecting it again into the same one is allowed.
    if (section->selected_into && section->selected_into != dc) return nullptr;
    DibSection* previous = context->selected;
    // The old link is cleared before the new one is set. When the bitmap is already the selected
    // one, the reverse order would leave it marked as free.
    if (previous) previous->selected_into = nullptr;
    context->selected = section;
    section->selected_into = dc;
    return previous ? static_cast<HGDIOBJ>(static_cast<HBITMAP>(previous)) : nullptr;
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) {
    DeviceContext* context = as_device_context(dc);
    if (!context || type != OBJ_BITMAP || !context->selected) return nullptr;
    return static_cast<HBITMAP>(context->selected);
}

BOOL WINAPI DeleteDC(HDC dc) {
    DeviceContext* context = as_device_context(dc);
    if (!context) return FALSE;
    // This must come before the deletes, since the selected bitmap may be the default one about to
    // be freed. A bitmap of the caller's is only detached, and DeleteObject can then delete it.
    if (context->selected) context->selected->selected_into = nullptr;
    delete context->default_bitmap;
    delete context;
    return TRUE;
}

BOOL WINAPI GdiFlush(void) { return TRUE; }

}  // extern "C"
