// Over Windows' GDI+ a save writes a temporary file beside the target and moves it over the target once
// it is whole; the stand-in's GDI+ does the same by itself (platform/tests/save_image_test.cpp). Here: what
// a save leaves beside the target, on both builds, and which leftovers a Windows save removes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output_support.h"
#include "scratch_files.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;
namespace fs = std::filesystem;

unsigned colours(LONG x, LONG y) { return 0x102030u + 0x030201u * static_cast<unsigned>(x + 5 * y); }

class FileReplacement : public GdiplusTest {
protected:
    void SetUp() override { ASSERT_TRUE(take_page(page, 5, 4, colours)); }
    int save(const std::string& name, CVellumcraft::save_mode mode = CVellumcraft::save_mode_png) {
        const std::string path = scratch.path(name);
        return page.save_file(path.c_str(), static_cast<UINT>(path.size()), mode);
    }
    void write(const std::string& name, const std::string& text) { write_text(scratch.path(name), text); }
    std::string read(const std::string& name) { return read_text(scratch.path(name)); }
    std::vector<std::string> names() { return names_in(scratch.root()); }

    ScratchFolder scratch;
    CVellumcraft page;
};

TEST_F(FileReplacement, ASaveReplacesTheTargetAndLeavesNothingBeside) {
    write("page.png", "old");
    ASSERT_EQ(save("page.png"), vc::status_ok);
    EXPECT_EQ(read("page.png").substr(1, 3), "PNG");
    EXPECT_EQ(names(), std::vector<std::string>{"page.png"});
}

TEST_F(FileReplacement, AFailedSaveKeepsTheOldFileAndLeavesNothingBeside) {
    write("kept.png", "keep me");
#ifndef _WIN32
    // Under Wine, run as root here, a read-only file can be replaced, so this half runs natively only.
    fs::permissions(scratch.path("kept.png"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(save("kept.png"), vc::status_save_failed);
    fs::permissions(scratch.path("kept.png"), fs::perms::owner_write, fs::perm_options::add);
#endif
    // Over Windows' GDI+ the page is written whole before the move over a folder fails.
    fs::create_directory(scratch.path("folder.png"));
    EXPECT_EQ(save("folder.png"), vc::status_save_failed);
    EXPECT_EQ(read("kept.png"), "keep me");
    EXPECT_EQ(names(), (std::vector<std::string>{"folder.png", "kept.png"}));
}

#ifdef _WIN32
std::string leftover(DWORD process, unsigned long long created) {
    char name[64];
    std::snprintf(name, sizeof name, ".vellumcraft-pid%08lx-at%016llx-%08lx.tmp", static_cast<unsigned long>(process),
                  created, 7ul);
    return name;
}

unsigned long long own_creation() {
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return static_cast<unsigned long long>(created.dwHighDateTime) << 32 | created.dwLowDateTime;
}

TEST_F(FileReplacement, ASaveRemovesTheLeftoversOfDeadSavesOnly) {
    const DWORD self = GetCurrentProcessId();
    const std::string live = leftover(self, own_creation());
    const std::vector<std::string> dead = {leftover(self, own_creation() + 1),  // the id now another process's
                                           leftover(0xfffffff0, 1)};            // no such process
    const std::vector<std::string> others = {".vellumcraft-1f-2e-3.tmp", ".vellumcraft-pidxyz.tmp", "notes.tmp"};
    for (const std::string& name : dead) write(name, "left by a killed save");
    for (const std::string& name : others) write(name, "not a save's");
    write(live, "being written");
    ASSERT_EQ(save("page.png"), vc::status_ok);
    std::vector<std::string> kept = others;
    kept.push_back(live);
    kept.push_back("page.png");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names(), kept);
}
#endif

}  // namespace
