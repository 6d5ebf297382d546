/*
 * Vets a JPEG's header, then walks the entropy-coded bytes once, front to back, noting each
 * restart marker's offset until EOI turns up behind exactly the expected number of them. The first
 * departure from that sequence ends the walk with false. The layout is filled in along the way, so
 * its contents count only after a true answer.
 */
#include "jpeg_restarts.h"

#include <cstring>
#include <memory>
#include <new>

namespace vcplatform::codecs {
namespace {

constexpr BYTE marker_prefix = 0xFF;
constexpr BYTE soi = 0xD8, eoi = 0xD9, sos = 0xDA, sof0 = 0xC0, sof1 = 0xC1, rst0 = 0xD0;
constexpr std::size_t read_size = 256 * 1024;
// More intervals than this (32 MiB of their offsets) go the usual way: no camera or encoder writes so many.
constexpr std::size_t most_intervals = std::size_t(1) << 22;

// The header's segments, each FF, code, 16-bit length, ending with SOS exactly where the data starts.
bool read_header(const std::vector<BYTE>& header, std::size_t& height_at) {
    const std::size_t size = header.size();
    if (size < 2 || header[0] != marker_prefix || header[1] != soi) return false;
    std::size_t at = 2;
    bool frame = false;
    while (at + 4 <= size && header[at] == marker_prefix) {
        const BYTE code = header[at + 1];
        const std::size_t length = std::size_t(header[at + 2]) << 8 | header[at + 3];
        if (length < 2) return false;
        if (code == sof0 || code == sof1) {
            // FF, the code, two length bytes and one of precision precede the height, hence at + 5
            // below; the test against at + 7 keeps both height bytes inside the header.
            if (frame || length < 8 || at + 7 > size) return false;
            frame = true;
            height_at = at + 5;
        }
        // The length counts its own two bytes but not the FF and code: a segment at 2 with length
        // 16 puts the next one at 20.
        at += 2 + length;
        if (code == sos) return frame && at == size;
    }
    return false;
}

}  // namespace

bool find_restarts(const ImageFile& file, std::uint64_t scan_start, std::size_t intervals, RestartLayout& layout) {
    const std::uint64_t size = file.size();
    // Every interval but the last ends with a marker of two bytes.
    if (intervals == 0 || intervals > most_intervals || scan_start > size || scan_start > (std::uint64_t(1) << 24) ||
        (intervals - 1) > (size - scan_start) / 2)
        return false;
    bool failed = false;
    // The reserve covers every push_back below, so the scan itself never allocates for markers and
    // bad_alloc can arise only here.
    try {
        layout.header.resize(static_cast<std::size_t>(scan_start));
        layout.markers.clear();
        layout.markers.reserve(intervals - 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (file.read_concurrently(0, layout.header.data(), layout.header.size(), failed) != layout.header.size() ||
        !read_header(layout.header, layout.height_at))
        return false;

    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[read_size]);
    if (!buffer) return false;
    // Kept across reads, since a marker may straddle two blocks: its code is then at 0 and
    // marker_at comes to offset - 1, the last byte of the block before.
    bool after_prefix = false;  // the last byte read was FF
    for (std::uint64_t offset = scan_start; offset < size;) {
        const std::size_t length = file.read_concurrently(offset, buffer.get(), read_size, failed);
        if (failed || length == 0) return false;
        const BYTE* data = buffer.get();
        for (std::size_t at = 0; at < length;) {
            if (!after_prefix) {
                const void* found = std::memchr(data + at, marker_prefix, length - at);
                if (!found) break;
                at = static_cast<std::size_t>(static_cast<const BYTE*>(found) - data) + 1;
                after_prefix = true;
                continue;
            }
            after_prefix = false;
            const BYTE code = data[at];
            const std::uint64_t marker_at = offset + at - 1;
            ++at;
            if (code == 0) continue;  // a stuffed FF
            const std::size_t seen = layout.markers.size();
            if (code == eoi && seen == intervals - 1) {
                layout.end_of_image = marker_at;
                return true;
            }
            // After nine markers the next must be 0xD1, as 9 % 8 is 1. An early EOI or a second FF
            // fails here too.
            if (code != rst0 + seen % 8 || seen + 1 >= intervals) return false;
            layout.markers.push_back(marker_at);
        }
        offset += length;
    }
    return false;
}

}  // namespace vcplatform::codecs
