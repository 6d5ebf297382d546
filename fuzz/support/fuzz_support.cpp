/*
 * Gives the fuzz targets their shared footing: a one-time process set-up, a reader that turns raw
 * input into numbers, scratch files, and checks on images and platform records. A target calls
 * prepare_process before it takes a snapshot, so the start-up's own allocations are already in the
 * baseline, then compares later records with that snapshot. Broken expectations found here go
 * through fail, which aborts, so a run stops at its first finding.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "frame/dib_registry.h"

namespace vcfuzz {

using namespace Vellumcrafting;

void fail(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", file, line, what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Low byte first: 0x34 then 0x12 gives 0x1234. The low byte is read in its own statement because
// C++ leaves the order of the operands of | open.
std::uint16_t ByteReader::u16() {
    std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
}

std::uint32_t ByteReader::u32() {
    std::uint32_t low = u16();
    return low | (static_cast<std::uint32_t>(u16()) << 16);
}

// Takes only as many bytes as the span needs, and none when both ends are equal. For 1 to 1000 the
// span is 999, so two bytes are read; 0x12 0x34 is 4660, 4660 % 1000 is 660, and the result is
// 661. Both ends can be reached.
std::int64_t ByteReader::in_range(std::int64_t lowest, std::int64_t highest) {
    const std::uint64_t span = static_cast<std::uint64_t>(highest - lowest);
    std::uint64_t value = 0;
    for (std::uint64_t left = span; left != 0; left >>= 8) value = (value << 8) | byte();
    return lowest + static_cast<std::int64_t>(span == UINT64_MAX ? value : value % (span + 1));
}

// Asking for more than is left yields a shorter vector, not a failure, so callers must go by the
// size of the result.
std::vector<std::uint8_t> ByteReader::bytes(std::size_t count) {
    const std::size_t taken = count < remaining() ? count : remaining();
    std::vector<std::uint8_t> result(data_ + offset_, data_ + offset_ + taken);
    offset_ += taken;
    return result;
}

void prepare_process() {
    // Function-local statics run their initialisers once, so repeated calls from each input cost
    // nothing. The 4 MiB picture limit is set before GDI+ starts.
    static const bool limited = [] {
        vcplatform::seam::limit_picture_bytes(std::size_t(4) << 20);
        return true;
    }();
    static const CGdiPlusInit gdiplus;  // up until the process ends, as in a host
    (void)limited;
    (void)gdiplus;
}

ScratchFile::ScratchFile(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vellumcraft-fuzz-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy. The file
    // itself does not exist until write is called.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) fail(__FILE__, __LINE__, "cannot make a scratch folder");
    folder_ = buffer.data();
    path_ = folder_ + "/" + name;
}

ScratchFile::~ScratchFile() {
    std::error_code ignored;
    // The error_code overload reports a failed removal there instead of throwing out of a
    // destructor.
    std::filesystem::remove_all(folder_, ignored);
}

void ScratchFile::write(const std::uint8_t* data, std::size_t size) const {
    // Mode "wb" truncates, so a shorter input keeps no tail of the one before. A size of zero
    // still leaves an empty file.
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (!file) fail(__FILE__, __LINE__, "cannot write " + path_);
    if (size && std::fwrite(data, 1, size, file) != size) fail(__FILE__, __LINE__, "short write to " + path_);
    std::fclose(file);
}

int load(CVellumcraft& image, const std::string& path) {
    return image.load_file(path.c_str(), static_cast<UINT>(path.size()));
}

int load_page(CVellumcraft& image, const std::string& path, UINT page) {
    return image.load_file_page(path.c_str(), static_cast<UINT>(path.size()), page);
}

PlatformSnapshot snapshot() { return {vcplatform::seam::handle_record(), vcplatform::seam::memory_record()}; }

// Counts must match exactly, so one handle too few fails as well. Memory blocks are not compared
// here.
void check_no_handle_outlives(const PlatformSnapshot& before) {
    const auto now = vcplatform::seam::handle_record();
    VCFUZZ_CHECK_EQ(now.images, before.handles.images);
    VCFUZZ_CHECK_EQ(now.graphics, before.handles.graphics);
    VCFUZZ_CHECK_EQ(now.brushes, before.handles.brushes);
    VCFUZZ_CHECK_EQ(now.image_attributes, before.handles.image_attributes);
    VCFUZZ_CHECK_EQ(now.device_contexts, before.handles.device_contexts);
    VCFUZZ_CHECK_EQ(now.gdi_bitmaps, before.handles.gdi_bitmaps);
}

// Reads the count by adding one reference and taking it off again, which leaves the registry as it
// was.
unsigned registry_count(HGLOBAL handle) {
    if (!handle) return 0;
    const unsigned with_one_more = DIB_registry_adjust(handle, true);
    DIB_registry_adjust(handle, false);
    return with_one_more - 1;
}

std::uint64_t hash_bytes(const void* data, std::size_t size) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

void check_page(const CVellumcraft& image, bool fill_is_zero) {
    VCFUZZ_CHECK(image.image_is_valid());
    HGLOBAL block = nullptr;
    image.image_DIB_pntr_get(block);
    VCFUZZ_CHECK(block != nullptr);
    // Checked before the header is read, since the memory of a freed block must not be touched.
    VCFUZZ_CHECK_EQ(vcplatform::seam::times_freed(block), 0);
    VCFUZZ_CHECK(registry_count(block) >= 1);

    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    VCFUZZ_CHECK_EQ(header.biSize, 40);
    VCFUZZ_CHECK(header.biWidth > 0);
    VCFUZZ_CHECK(header.biHeight > 0);
    VCFUZZ_CHECK_EQ(header.biPlanes, 1);
    VCFUZZ_CHECK_EQ(header.biBitCount, 24);
    VCFUZZ_CHECK_EQ(header.biCompression, BI_RGB);
    // Rows are padded to a multiple of four bytes: a width of 5 has 15 bytes of pixels and a
    // stride of 16. The sum is done in 64 bits so a large width cannot wrap it.
    const std::uint64_t stride = (3ull * static_cast<std::uint64_t>(header.biWidth) + 3) & ~3ull;
    VCFUZZ_CHECK_EQ(header.biSizeImage, stride * static_cast<std::uint64_t>(header.biHeight));
    VCFUZZ_CHECK_EQ(GlobalSize(block), 40 + static_cast<std::uint64_t>(header.biSizeImage));

    LONG width = 0, height = 0;
    WORD bits = 0;
    image.image_dimensions_get(width, height, bits);
    VCFUZZ_CHECK_EQ(width, header.biWidth);
    VCFUZZ_CHECK_EQ(height, header.biHeight);
    VCFUZZ_CHECK_EQ(bits, 24);
    DWORD area = 0;
    image.DIB_area_size_get(area);
    VCFUZZ_CHECK_EQ(area, header.biSizeImage);
    RECT rect{};
    image.image_rect_get(rect);
    VCFUZZ_CHECK_EQ(rect.left, 0);
    VCFUZZ_CHECK_EQ(rect.top, 0);
    // The right and bottom edges are inclusive, hence one less than the width and height.
    VCFUZZ_CHECK_EQ(rect.right, header.biWidth - 1);
    VCFUZZ_CHECK_EQ(rect.bottom, header.biHeight - 1);

    if (!fill_is_zero) return;
    const auto* rows = static_cast<const std::uint8_t*>(block) + 40;
    const std::uint64_t used = 3ull * static_cast<std::uint64_t>(header.biWidth);
    // Looks only at the padding after each row's pixels; at a width of 5 that is byte 15 of each
    // row.
    for (std::uint64_t r = 0; r < static_cast<std::uint64_t>(header.biHeight); ++r)
        for (std::uint64_t i = used; i < stride; ++i) VCFUZZ_CHECK_EQ(rows[r * stride + i], 0);
}

void check_no_image(const CVellumcraft& image) {
    VCFUZZ_CHECK(!image.image_is_valid());
    // Starts as a non-null value so that the null check passes only if the getter really writes
    // null.
    HGLOBAL block = reinterpret_cast<HGLOBAL>(1);
    image.image_DIB_pntr_get(block);
    VCFUZZ_CHECK(block == nullptr);
}

// Statuses that only some calls may answer, such as status_no_such_page, are left for the caller
// to allow.
bool is_take_in_status(int status) {
    switch (status) {
        case status_ok:
        case status_out_of_memory:
        case status_bitmap_query_failed:
        case status_unsupported_format:
        case status_imaging_failed:
        case status_too_many_pixels:
            return true;
        default:
            return false;
    }
}

}  // namespace vcfuzz
