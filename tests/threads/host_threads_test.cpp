// The host's say in the stand-in's worker pool (Linux only: GDI+ on Windows keeps its own threads). The count
// it sets is the one every call uses, and a page loaded, turned, saved in every format, read back and drawn
// zoomed comes out byte for byte the same on one thread as on many.
#ifndef _WIN32
#include <vcplatform/worker_threads.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "memory_dc.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using Vellumcrafting::status_ok;

// Leaves the pool as it found it, whatever the test asked of it.
struct DefaultThreadsAfterwards {
    ~DefaultThreadsAfterwards() { vcplatform_set_worker_threads(0); }
};

TEST(HostThreads, TheCountSetIsTheOneCallsUseAndZeroGoesBackToTheDefault) {
    const DefaultThreadsAfterwards restore;
    const UINT by_default = vcplatform_worker_threads();
    EXPECT_GE(by_default, 1u);
    for (UINT threads : {1u, 3u, VCPLATFORM_MOST_WORKER_THREADS}) {
        EXPECT_TRUE(vcplatform_set_worker_threads(threads));
        EXPECT_EQ(vcplatform_worker_threads(), threads);
    }
    EXPECT_FALSE(vcplatform_set_worker_threads(VCPLATFORM_MOST_WORKER_THREADS + 1));
    EXPECT_EQ(vcplatform_worker_threads(), VCPLATFORM_MOST_WORKER_THREADS);
    EXPECT_TRUE(vcplatform_set_worker_threads(0));
    EXPECT_EQ(vcplatform_worker_threads(), by_default);
}

// Gradients and a fine grain: every encoder has detail to keep, and nothing is uniform across bands.
unsigned grain(LONG x, LONG y) {
    const unsigned noise = (static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u) >> 27;
    return (static_cast<unsigned>(x) & 0xff) << 16 | (static_cast<unsigned>(y) & 0xff) << 8 |
           ((static_cast<unsigned>(x + y) >> 3) & 0xf0) | noise;
}

std::vector<char> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What one run gives, each output in full: the page imported and turned, each saved file, each file read
// back, and a zoomed, shaded view.
std::vector<std::vector<BYTE>> outputs(HGLOBAL host_dib, const std::string& folder) {
    std::vector<std::vector<BYTE>> out;
    CVellumcraft page;
    EXPECT_EQ(page.image_import_DIB(host_dib), status_ok);
    EXPECT_EQ(page.rotate_multiple_90(1), status_ok);
    out.push_back(vctest::page_rows(page));
    for (const vctest::SavedFile& save : vctest::every_format) {
        const std::string path = folder + "/" + save.name;
        EXPECT_EQ(page.save_file(path.c_str(), static_cast<UINT>(path.size()), save.mode), status_ok) << save.name;
        const std::vector<char> bytes = file_bytes(path);
        out.emplace_back(bytes.begin(), bytes.end());
        CVellumcraft loaded;
        EXPECT_EQ(vctest::load(loaded, path), status_ok) << save.name;
        out.push_back(vctest::page_rows(loaded));
    }
    vchost::MemoryDC frame(960, 720);
    EXPECT_TRUE(frame.ready());
    page.device_rect_set(RECT{0, 0, 960, 720});
    page.display_zoom_set(170);
    page.set_template_rect(RECT{100, 80, 700, 500});
    EXPECT_EQ(page.display_image(frame.dc(), 0x00203040, Gdiplus::Color(0x80, 0x10, 0x20, 0x30)), status_ok);
    out.emplace_back(frame.bits(), frame.bits() + frame.size());
    return out;
}

// Large enough that the decoders, the encoders, the turn and the draw each split it into bands.
TEST(HostThreads, OneThreadAndManyWriteTheSameBytes) {
    const DefaultThreadsAfterwards restore;
    Vellumcrafting::CGdiPlusInit gdiplus;
    HGLOBAL host_dib = vctest::make_pattern_dib(1280, 900, grain);
    ASSERT_NE(host_dib, nullptr);
    vctest::ScratchFolder one, many;
    ASSERT_TRUE(vcplatform_set_worker_threads(1));
    const std::vector<std::vector<BYTE>> alone = outputs(host_dib, one.root());
    ASSERT_TRUE(vcplatform_set_worker_threads(8));
    const std::vector<std::vector<BYTE>> shared = outputs(host_dib, many.root());
    GlobalFree(host_dib);
    ASSERT_EQ(alone.size(), shared.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        EXPECT_FALSE(alone[i].empty()) << "output " << i;
        EXPECT_TRUE(alone[i] == shared[i]) << "output " << i << " differs between 1 thread and 8";
    }
}

}  // namespace
#endif
