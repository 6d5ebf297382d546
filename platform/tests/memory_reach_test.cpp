// Pictures larger than the process can have are refused with a status, never granted to be killed for later:
// the memory facts of the system and of the process's memory cgroups (version 2 and 1, each level up to the
// root), read here from a folder the test lays out, weigh every big block, and blocks granted but never
// touched still count.
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::wide;
using vcptest::write_file;

constexpr std::uint64_t MiB = std::uint64_t(1) << 20;

// A 1 x 1 frame on a 65535 x 65535 logical screen: a 17 GB canvas.
const std::string huge_screen_gif = std::string("GIF89a\xff\xff\xff\xff\x80\x00\x00", 13) +
                                    std::string("\x00\x00\x00\xff\xff\xff", 6) +
                                    std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x4c\x01\x00;", 16);

// The memory facts of a made-up machine, laid out under a scratch folder.
class MadeUpMachine {
public:
    MadeUpMachine(std::uint64_t available, const std::string& cgroup_line) {
        std::filesystem::create_directories(scratch_.path("proc/self"));
        write_file(scratch_.path("proc/meminfo"), "MemTotal: 99999999 kB\nMemAvailable: " +
                                                      std::to_string(available / 1024) + " kB\nSwapFree: 0 kB\n");
        write_file(scratch_.path("proc/self/cgroup"), cgroup_line + "\n");
        write_file(scratch_.path("proc/self/statm"), "1000 0\n");
        vcplatform::seam::read_memory_facts_under(scratch_.path("").c_str());
    }
    ~MadeUpMachine() { vcplatform::seam::read_memory_facts_under(nullptr); }
    MadeUpMachine(const MadeUpMachine&) = delete;
    MadeUpMachine& operator=(const MadeUpMachine&) = delete;

    // A cgroup's files, by its path under /sys/fs/cgroup.
    void cgroup(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files) {
        std::filesystem::create_directories(scratch_.path("sys/fs/cgroup/" + folder));
        for (const auto& [name, text] : files) write_file(scratch_.path("sys/fs/cgroup/" + folder + "/" + name), text);
    }
    std::string path(const std::string& name) const { return scratch_.path(name); }

private:
    vcptest::Scratch scratch_;
};

class MemoryReach : public vcptest::GdiplusRunning {};

// A zero-filled global block of this many MiB, claimed and never touched.
struct Claim {
    HGLOBAL block;
    Status status;
    explicit Claim(std::uint64_t mib)
        : block(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, SIZE_T(mib * MiB))), status(block ? Ok : OutOfMemory) {}
    // Freed for good: a kept block would be cleared when reused, touching what the test keeps untouched.
    ~Claim() {
        if (block) GlobalFree(block);
        vcplatform::seam::release_kept_blocks();
    }
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
};

Status load(const std::string& path) {
    GpBitmap* bitmap = nullptr;
    const Status status =
        DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(wide(path).c_str()), &bitmap);
    if (bitmap) DllExports::GdipDisposeImage(bitmap);
    return status;
}

TEST_F(MemoryReach, AHugeCanvasIsRefusedWhereverTheLimitLies) {
    struct Case {
        const char* what;
        std::uint64_t available;
        std::string cgroup_line;
        std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> cgroups;
    } cases[] = {
        {"512 MiB of memory left", 512 * MiB, "0::/", {}},
        {"a version 2 cgroup of 512 MiB", 64 * 1024 * MiB, "0::/box", {{"box", {{"memory.max", "536870912\n"}}}}},
        {"a version 2 parent of 512 MiB",
         64 * 1024 * MiB,
         "0::/outer/inner",
         {{"outer", {{"memory.max", "536870912\n"}, {"memory.current", "0\n"}}},
          {"outer/inner", {{"memory.max", "max\n"}}}}},
        {"a version 1 cgroup of 512 MiB",
         64 * 1024 * MiB,
         "4:memory:/box",
         {{"memory/box", {{"memory.limit_in_bytes", "536870912\n"}, {"memory.usage_in_bytes", "0\n"}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MadeUpMachine machine(c.available, c.cgroup_line);
        for (const auto& [folder, files] : c.cgroups) machine.cgroup(folder, files);
        write_file(machine.path("huge.gif"), huge_screen_gif);
        EXPECT_EQ(load(machine.path("huge.gif")), OutOfMemory);
        // What fits is granted.
        Claim fits(300);
        EXPECT_EQ(fits.status, Ok);
    }
}

TEST_F(MemoryReach, BlocksGrantedButNeverTouchedStillCount) {
    MadeUpMachine machine(64 * 1024 * MiB, "0::/box");
    machine.cgroup("box", {{"memory.max", std::to_string(512 * MiB) + "\n"},
                           {"memory.current", std::to_string(100 * MiB) + "\n"},
                           {"memory.stat", "anon 0\nfile " + std::to_string(100 * MiB) + "\n"}});
    {
        auto first = std::make_unique<Claim>(200);
        Claim second(200);
        ASSERT_EQ(first->status, Ok);
        ASSERT_EQ(second.status, Ok);
        // 400 MiB held, untouched: 200 more would pass the limit, though nothing is resident.
        EXPECT_NE(Claim(200).status, Ok);
        first.reset();
        EXPECT_EQ(Claim(200).status, Ok);
    }
    // Page cache in the cgroup is reclaimed before it runs out; memory in use is not.
    machine.cgroup("box", {{"memory.stat", "anon 0\nfile 0\n"}});
    EXPECT_NE(Claim(420).status, Ok);
    EXPECT_EQ(Claim(400).status, Ok);
}

// Every big block given back leaves the count of those held: a page of 4096 x 4096 loaded, turned, handed to a
// DIB section and copied into a global block, then let go of.
TEST_F(MemoryReach, EveryBigBlockGivenBackLeavesTheCount) {
    vcplatform::seam::release_kept_blocks();
    const std::size_t before = vcplatform::seam::held_big_block_bytes();
    {
        vcptest::Picture24 picture(4096, 4096, [](UINT x, UINT y) { return (x ^ y) * 0x010101u; });
        ASSERT_EQ(picture.status(), Ok);
        ASSERT_EQ(DllExports::GdipImageRotateFlip(picture.bitmap(), Rotate90FlipNone), Ok);
        HBITMAP section = nullptr;
        ASSERT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(picture.bitmap(), &section, 0xff000000), Ok);
        EXPECT_GT(vcplatform::seam::held_big_block_bytes(), before);
        Claim block(100);
        ASSERT_EQ(block.status, Ok);
        DeleteObject(section);
    }
    vcplatform::seam::release_kept_blocks();
    EXPECT_EQ(vcplatform::seam::held_big_block_bytes(), before);
}

}  // namespace
