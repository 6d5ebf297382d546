// image_import_DIB's copying path over arbitrary host DIBs: any header (as given, or made plausible so that the
// decoder is reached), any colour table and pixel bytes, in a fixed or moveable block whose size may be honest,
// short or long. A success must give a well-formed page of the header's size (and, for plain 24-bit and 8-bit
// DIBs, exactly the host's pixels); the host's block must come back unchanged, unlocked and unregistered.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"

using namespace Vellumcrafting;

namespace {

constexpr std::uint64_t largest_block = 4u << 20;

struct HostDib {
    BITMAPINFOHEADER header{};
    bool plausible = false;  // the header was made plausible, so the oracle below applies
    bool moveable = false;
    std::vector<std::uint8_t> block;
};

std::uint64_t table_entries(WORD bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// Bytes the header honestly needs: header, colour table and rows (0 when that is not computable).
std::uint64_t honest_size(const BITMAPINFOHEADER& h) {
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biBitCount == 0) return 0;
    const std::uint64_t height = h.biHeight < 0 ? 0 - static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    const std::uint64_t row = (static_cast<std::uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    return 40 + 4 * table_entries(h.biBitCount) + row * height;
}

HostDib read_host_dib(vcfuzz::ByteReader& in) {
    HostDib dib;
    const std::uint8_t control = in.byte();
    dib.moveable = (control & 1) != 0;
    if (control & 2) {
        static const WORD depths[] = {1, 4, 8, 16, 24, 32};
        dib.plausible = true;
        dib.header.biSize = 40;
        dib.header.biWidth = static_cast<LONG>(in.in_range(1, 96));
        dib.header.biHeight = static_cast<LONG>(in.in_range(-96, 96));
        dib.header.biPlanes = 1;
        dib.header.biBitCount = depths[in.byte() % 6];
        dib.header.biCompression = (in.byte() & 7) == 0 && (dib.header.biBitCount % 16 == 0) ? BI_BITFIELDS : BI_RGB;
        dib.header.biXPelsPerMeter = static_cast<LONG>(in.in_range(0, 40000));
        dib.header.biYPelsPerMeter = static_cast<LONG>(in.in_range(0, 40000));
    } else {
        const std::vector<std::uint8_t> raw = in.bytes(sizeof dib.header);
        if (!raw.empty()) std::memcpy(&dib.header, raw.data(), raw.size());
    }

    std::uint64_t size = honest_size(dib.header);
    const std::uint8_t slack = in.byte();
    switch ((control >> 2) & 3) {
        case 0:
            break;
        case 1:
            size = 40 + in.remaining();
            break;
        case 2:
            size = size > slack + 1u ? size - slack - 1 : 0;
            break;
        default:
            size += slack;
            break;
    }
    if (size < 40 || size > largest_block) size = 40 + in.remaining() % largest_block;

    dib.block.assign(size, 0);
    std::memcpy(dib.block.data(), &dib.header, sizeof dib.header);
    const std::vector<std::uint8_t> body = in.bytes(size - 40);
    for (std::size_t i = 0; !body.empty() && 40 + i < size; ++i) dib.block[40 + i] = body[i % body.size()];
    return dib;
}

HGLOBAL make_block(const HostDib& dib) {
    HGLOBAL handle = GlobalAlloc(dib.moveable ? GMEM_MOVEABLE : GMEM_FIXED, dib.block.size());
    VCFUZZ_CHECK(handle != nullptr);
    void* p = GlobalLock(handle);
    std::memcpy(p, dib.block.data(), dib.block.size());
    GlobalUnlock(handle);
    return handle;
}

// The page of a plain DIB is the host's pixels, repacked to 24 bits and bottom-up.
void check_pixels(const CVellumcraft& image, const HostDib& dib) {
    const BITMAPINFOHEADER& h = dib.header;
    if (!dib.plausible || h.biCompression != BI_RGB || (h.biBitCount != 24 && h.biBitCount != 8)) return;
    if (dib.block.size() < honest_size(h)) return;
    HGLOBAL page = nullptr;
    image.image_DIB_pntr_get(page);
    const auto* rows = static_cast<const std::uint8_t*>(page) + 40;
    const std::uint8_t* table = dib.block.data() + 40;
    const std::uint8_t* bits = table + 4 * table_entries(h.biBitCount);
    const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const std::size_t page_stride = (3 * static_cast<std::size_t>(h.biWidth) + 3) & ~std::size_t(3);
    const std::size_t host_stride = (static_cast<std::size_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    for (LONG r = 0; r < height; ++r) {
        const std::uint8_t* host_row =
            bits + host_stride * static_cast<std::size_t>(h.biHeight < 0 ? height - 1 - r : r);
        const std::uint8_t* page_row = rows + page_stride * static_cast<std::size_t>(r);
        for (LONG x = 0; x < h.biWidth; ++x) {
            const std::uint8_t* want = h.biBitCount == 24 ? host_row + 3 * x : table + 4 * host_row[x];
            for (int k = 0; k < 3; ++k) VCFUZZ_CHECK_EQ(page_row[3 * x + k], want[k]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vcfuzz::prepare_process();
    vcfuzz::ByteReader in(data, size);
    const HostDib dib = read_host_dib(in);
    HGLOBAL host = make_block(dib);
    const std::size_t host_size = GlobalSize(host);
    const std::uint64_t host_hash = vcfuzz::hash_bytes(GlobalLock(host), host_size);
    GlobalUnlock(host);

    const vcfuzz::PlatformSnapshot before = vcfuzz::snapshot();
    {
        CVellumcraft image;
        const int status = image.image_import_DIB(host);
        VCFUZZ_CHECK(vcfuzz::is_take_in_status(status));
        if (status == status_ok) {
            vcfuzz::check_page(image, true);
            LONG width = 0, height = 0;
            WORD bits = 0;
            image.image_dimensions_get(width, height, bits);
            VCFUZZ_CHECK_EQ(width, dib.header.biWidth);
            VCFUZZ_CHECK_EQ(
                height, dib.header.biHeight < 0 ? -static_cast<long long>(dib.header.biHeight) : dib.header.biHeight);
            check_pixels(image, dib);
        } else {
            vcfuzz::check_no_image(image);
        }
        vcfuzz::check_no_handle_outlives(before);

        // The host's block is the host's: unchanged, unlocked, not entered in the registry.
        VCFUZZ_CHECK_EQ(GlobalSize(host), host_size);
        VCFUZZ_CHECK_EQ(GlobalFlags(host) & 0xffu, 0);
        VCFUZZ_CHECK_EQ(vcfuzz::registry_count(host), 0);
        VCFUZZ_CHECK_EQ(vcfuzz::hash_bytes(GlobalLock(host), host_size), host_hash);
        GlobalUnlock(host);
    }
    VCFUZZ_CHECK_EQ(vcfuzz::snapshot().memory.live_blocks, before.memory.live_blocks);
    GlobalFree(host);
    return 0;
}
