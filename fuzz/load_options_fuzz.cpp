// Pages in from memory, with options, then edited: the input's first 12 bytes choose the options and the
// edits, the rest is a file's bytes. The bytes loaded from memory must give what load_file gives for them;
// every step must answer a status of its own and leave a well-formed page or none; no GDI+ or GDI object and
// no global block may outlive the call.
//   byte 0: bit 0 upright, bit 1 a white background, bit 2 a target size, bit 3 crop, bits 4-5 flip (none, h,
//           v), bit 6 scale, bit 7 fit
//   bytes 1-2: target, scale or fit width, 1 to 256; bytes 3-4: its height; bytes 5-8: the crop's left, top,
//   right and bottom, each 0 to 255; bytes 9-11: unused
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"

using namespace Vellumcrafting;

namespace {

constexpr std::size_t header_size = 12;

UINT side(const std::uint8_t* at) { return 1u + ((at[0] | at[1] << 8) & 0xffu); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < header_size) return 0;
    vcfuzz::prepare_process();
    const std::uint8_t flags = data[0];
    const UINT width = side(data + 1), height = side(data + 3);
    const std::uint8_t* file_bytes = data + header_size;
    const std::size_t file_size = size - header_size;
    static const vcfuzz::ScratchFile file("input");
    file.write(file_bytes, file_size);

    const vcfuzz::PlatformSnapshot before = vcfuzz::snapshot();
    {
        // The same bytes from memory and from the file: the same status and the same page. Not for TIFF and
        // GIF: what decoding them learns is kept for the same file unchanged, and the scratch file, rewritten in
        // place within one tick of the clock, can pass for unchanged to that index when only its middle
        // bytes differ, as a mutation's may (a host's files are not rewritten so).
        const bool indexed =
            file_size >= 2 && (std::memcmp(file_bytes, "GI", 2) == 0 || std::memcmp(file_bytes, "II", 2) == 0 ||
                               std::memcmp(file_bytes, "MM", 2) == 0);
        CVellumcraft from_memory, from_file;
        const int memory_status = from_memory.load_memory(file_bytes, file_size);
        const int file_status = vcfuzz::load(from_file, file.path());
        if (!indexed) VCFUZZ_CHECK_EQ(memory_status, file_status);
        if (memory_status == status_ok) {
            vcfuzz::check_page(from_memory, true);
            DWORD a = 0, b = 0;
            from_memory.DIB_area_size_get(a);
            from_file.DIB_area_size_get(b);
            VCFUZZ_CHECK_EQ(a, b);
        }

        load_options options;
        options.upright = (flags & 1) != 0;
        options.background = (flags & 2) ? 0xffffffu : 0;
        if (flags & 4) {
            options.fit_width = width;
            options.fit_height = height;
        }
        CVellumcraft image;
        UINT orientation = 0;
        int status = image.load_memory(file_bytes, file_size, options, orientation);
        VCFUZZ_CHECK(vcfuzz::is_take_in_status(status) || status == status_rotate_failed ||
                     status == status_draw_failed);
        VCFUZZ_CHECK(orientation >= 1 && orientation <= 8);
        if (status == status_ok) {
            vcfuzz::check_page(image, true);
            if (flags & 8) status = image.crop(RECT{data[5], data[6], data[7], data[8]});
            if ((flags >> 4 & 3) == 1) status = image.flip_horizontal();
            if ((flags >> 4 & 3) == 2) status = image.flip_vertical();
            if (flags & 64) status = image.scale_to(width, height);
            if (flags & 128) status = image.fit_within(width, height);
            if (image.image_is_valid())
                vcfuzz::check_page(image, true);
            else
                vcfuzz::check_no_image(image);
            // The page saves into memory and loads back.
            CMemoryFile saved;
            if (image.image_is_valid() && image.save_memory(saved, CVellumcraft::save_mode_png) == status_ok) {
                CVellumcraft again;
                VCFUZZ_CHECK_EQ(again.load_memory(saved.data(), saved.size()), status_ok);
            }
        }
        (void)status;
        vcfuzz::check_no_handle_outlives(before);
    }
    VCFUZZ_CHECK_EQ(vcfuzz::snapshot().memory.live_blocks, before.memory.live_blocks);
    return 0;
}
