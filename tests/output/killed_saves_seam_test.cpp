// Saves and documents killed with SIGKILL at random moments: every target stays whole, old or new, and the
// next save into the folder removes whatever the killed ones left beside them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vcplatform_seam.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "output_support.h"
#include "scratch_files.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;
namespace seam = vcplatform::seam;

// Forks a child that overwrites the same files over and over, kills it after a random delay, and
// repeats this 48 times before looking at the files. The parent writes every target once
// beforehand, so a whole file exists however early a kill lands. Each child is reaped before the
// next starts, so two never write at once. The two patterns tell old content from new, and a
// mixture matches neither.
constexpr LONG width = 640, height = 480;
unsigned first(LONG x, LONG y) { return static_cast<unsigned>((x * 37) & 0xff) << 16 | ((y * 59) & 0xff) << 8 | 7u; }
// Greys have three equal channels, while the other pattern keeps blue at 7: pixel (0, 0) is
// 0x000000 here and 0x000007 there.
unsigned second(LONG x, LONG y) { return static_cast<unsigned>((x ^ y) & 0xff) * 0x010101u; }

struct Target {
    const char* name;
    CVellumcraft::save_mode mode;
};
const Target targets[] = {{"page.tif", CVellumcraft::save_mode_tiff},
                          {"page.png", CVellumcraft::save_mode_png},
                          {"page.bmp", CVellumcraft::save_mode_bmp}};

int save(const CVellumcraft& image, const std::string& path, CVellumcraft::save_mode mode) {
    return image.save_file(path.c_str(), static_cast<UINT>(path.size()), mode);
}

// A document of three pages, the page given first and last.
int write_document(const CVellumcraft pages[2], unsigned first, const std::string& path) {
    // The first failure stops the adding and is returned; the writer is then destroyed without an
    // end.
    vc::CDocumentWriter writer;
    int status = writer.document_begin(path.c_str(), static_cast<UINT>(path.size()));
    // With first = 1 the pages are 1, 0, 1, so successive documents differ on every page.
    for (unsigned i : {first, 1 - first, first})
        if (status == vc::status_ok) status = writer.page_add(pages[i]);
    return status == vc::status_ok ? writer.document_end() : status;
}

// Saves the two pages in turn into every target until it is killed. Pool threads would not survive the
// fork, so the child works on one thread.
[[noreturn]] void save_until_killed(const ScratchFolder& scratch, bool named_temporaries) {
    seam::set_pool_threads(1);
    seam::refuse_unnamed_files(named_temporaries);
    vc::CGdiPlusInit gdiplus;
    CVellumcraft pages[2];
    // The exit codes tell a failed page (3), save (4) or document (5) apart. _exit skips the exit
    // handlers and destructors inherited from the parent.
    if (!take_page(pages[0], width, height, first) || !take_page(pages[1], width, height, second)) ::_exit(3);
    // Starting at 1 makes the first round write the second pattern over the files the parent wrote
    // with the first.
    for (unsigned round = 1;; ++round) {
        for (const Target& target : targets)
            if (save(pages[round % 2], scratch.path(target.name), target.mode) != vc::status_ok) ::_exit(4);
        if (write_document(pages, round % 2, scratch.path("document.tif")) != vc::status_ok) ::_exit(5);
    }
}

TEST(KilledSaves, LeaveEveryTargetAndDocumentWholeAndTheNextSaveLeavesNothingBeside) {
    ScratchFolder scratch;
    {
        // This scope closes GDI+ before the first fork; each child starts its own.
        vc::CGdiPlusInit gdiplus;
        CVellumcraft page;
        ASSERT_TRUE(take_page(page, width, height, first));
        for (const Target& target : targets)
            ASSERT_EQ(save(page, scratch.path(target.name), target.mode), vc::status_ok);
        const CVellumcraft both[2] = {page, page};
        ASSERT_EQ(write_document(both, 0, scratch.path("document.tif")), vc::status_ok);
    }
    // The fixed seed repeats the same delays of 0 to 30 ms on each run, though where a kill lands
    // still depends on timing.
    std::mt19937 random(20270104);
    std::uniform_int_distribution<int> delay_us(0, 30000);
    for (int kill = 0; kill < 48; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never comes back from this call, so only the parent goes on. Odd rounds refuse
        // unnamed files, even ones allow them.
        if (child == 0) save_until_killed(scratch, kill % 2 == 1);
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        // The loop variable hides the function's name, hence the leading colons.
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that gave up by itself proves nothing about kills. On Linux the printed status
        // holds the exit code shifted by 8 bits, so code 4 shows as 1024.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << status;
    }

    vc::CGdiPlusInit gdiplus;
    for (const Target& target : targets) {
        CVellumcraft read;
        ASSERT_EQ(load(read, scratch.path(target.name)), vc::status_ok) << target.name;
        // Either pattern will do, as the kill may fall before or after a replacement.
        EXPECT_TRUE(page_is(read, width, height, first) || page_is(read, width, height, second)) << target.name;
    }
    const std::string document = scratch.path("document.tif");
    for (UINT n = 0; n < 3; ++n) {
        CVellumcraft read;
        ASSERT_EQ(read.load_file_page(document.c_str(), static_cast<UINT>(document.size()), n), vc::status_ok) << n;
        UINT pages = 0;
        read.page_count_get(pages);
        EXPECT_EQ(pages, 3u);
        EXPECT_TRUE(page_is(read, width, height, first) || page_is(read, width, height, second)) << "page " << n;
    }
    CVellumcraft page;
    ASSERT_TRUE(take_page(page, 8, 8, first));
    // A new name is used so that the five names below can only be right if this save also cleared
    // the remains of the killed ones.
    ASSERT_EQ(save(page, scratch.path("last.png"), CVellumcraft::save_mode_png), vc::status_ok);
    EXPECT_EQ(names_in(scratch.root()),
              (std::vector<std::string>{"document.tif", "last.png", "page.bmp", "page.png", "page.tif"}));
}

}  // namespace
