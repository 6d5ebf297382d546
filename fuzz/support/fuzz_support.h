// Shared pieces of the fuzz targets: checks that abort with a message (a finding for libFuzzer), a reader
// that turns the input bytes into choices, a scratch file, and checks of pages and of the stand-in's counters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Vellumcraft.h"
#include "vcplatform_seam.h"

namespace vcfuzz {

[[noreturn]] void fail(const char* file, int line, const std::string& what);

#define VCFUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::vcfuzz::fail(__FILE__, __LINE__, "check failed: " #condition))
#define VCFUZZ_CHECK_EQ(actual, expected)                                                               \
    do {                                                                                                \
        const long long vcfuzz_actual = static_cast<long long>(actual);                                 \
        const long long vcfuzz_expected = static_cast<long long>(expected);                             \
        if (vcfuzz_actual != vcfuzz_expected)                                                           \
            ::vcfuzz::fail(__FILE__, __LINE__,                                                          \
                           std::string(#actual " == " #expected ": ") + std::to_string(vcfuzz_actual) + \
                               " != " + std::to_string(vcfuzz_expected));                               \
    } while (false)

// The input as a stream of choices. Past the end every read answers 0, so any input is a whole program.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return offset_ >= size_; }
    std::size_t remaining() const { return empty() ? 0 : size_ - offset_; }
    std::uint8_t byte() { return empty() ? 0 : data_[offset_++]; }
    std::uint16_t u16();
    std::uint32_t u32();
    // A value from lowest to highest, both included.
    std::int64_t in_range(std::int64_t lowest, std::int64_t highest);
    // Up to count bytes, fewer at the end of the input.
    std::vector<std::uint8_t> bytes(std::size_t count);

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// Once a process: starts GDI+ for good, and has the stand-in refuse pictures above 4 MB, so that an input
// claiming a huge (but honestly decodable) picture costs one refusal instead of seconds of pixel work.
void prepare_process();

// A file in a private temporary folder, removed with the folder at exit.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& name);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }
    void write(const std::uint8_t* data, std::size_t size) const;

private:
    std::string folder_;
    std::string path_;
};

int load(Vellumcrafting::CVellumcraft& image, const std::string& path);
int load_page(Vellumcrafting::CVellumcraft& image, const std::string& path, UINT page);

// What must be the same before and after a library call: live handles of every kind and live global blocks.
struct PlatformSnapshot {
    vcplatform::seam::HandleRecord handles;
    vcplatform::seam::MemoryRecord memory;
};
PlatformSnapshot snapshot();
// No bitmap, graphics, brush, DC or DIB section made during the call is still alive.
void check_no_handle_outlives(const PlatformSnapshot& before);

// The references the registry counts for a handle, read without changing it.
unsigned registry_count(HGLOBAL handle);

std::uint64_t hash_bytes(const void* data, std::size_t size);

// A page the library made: a live block of exactly 40 + biSizeImage bytes, a 24-bit bottom-up header that
// the object's queries repeat, and a registry count of at least one. With fill_is_zero, also every row's fill.
void check_page(const Vellumcrafting::CVellumcraft& image, bool fill_is_zero);
// An object left with no image by a failed take-in.
void check_no_image(const Vellumcrafting::CVellumcraft& image);

// The status codes a take-in of a page may answer.
bool is_take_in_status(int status);

}  // namespace vcfuzz
