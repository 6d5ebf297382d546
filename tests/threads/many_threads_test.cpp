// Image objects on many threads at once. Each thread loads, copies, assigns, turns, inverts, draws and saves
// objects of its own, and hands copies that share its blocks to the next thread, which destroys them; each
// thread also brackets its work with CGdiPlusInit objects of its own, so GDI+ starts and stops on several
// threads. Every frame and every file must come out byte for byte as on one thread.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "memory_dc.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CGdiPlusInit;
using Vellumcrafting::CVellumcraft;

constexpr int thread_count = 8;

struct Source {
    std::string path;
    UINT page;
};

// A page of every decoder, pages past the first of the multi-page formats, and pages large enough that the
// stand-in splits their decoding, turning and drawing over its worker pool.
std::vector<Source> sources() {
    const std::string samples = std::string(VC_TEST_DATA) + "/../../samples/";
    return {{vctest::fixture("jpeg_rgb_420_progressive.jpg"), 0},
            {vctest::fixture("png_rgb_300x150dpi.png"), 0},
            {vctest::fixture("tiff_3pages_strips.tif"), 2},
            {vctest::fixture("tiff_3pages_tiles.tif"), 1},
            {vctest::fixture("gif_animated.gif"), 1},
            {vctest::fixture("bmp_8bpp_rle.bmp"), 0},
            {samples + "sample_pages.tif", 1},
            {samples + "sample_page.png", 0}};
}

std::uint64_t hash_bytes(const void* data, std::size_t size) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

std::uint64_t hash_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.empty() ? 0 : hash_bytes(bytes.data(), bytes.size());
}

// A call's status, which must be success, among the hashes.
std::uint64_t succeeded(int status) {
    EXPECT_EQ(status, Vellumcrafting::status_ok);
    return static_cast<std::uint64_t>(status);
}

std::uint64_t hash_page(const CVellumcraft& image) {
    const std::vector<BYTE> rows = vctest::page_rows(image);
    return hash_bytes(rows.data(), rows.size());
}

// Objects that another thread hands over for destruction.
class Mailbox {
public:
    void post(std::vector<std::unique_ptr<CVellumcraft>> objects) {
        std::lock_guard<std::mutex> guard(mutex_);
        for (auto& object : objects) objects_.push_back(std::move(object));
    }
    void destroy_all() {
        std::vector<std::unique_ptr<CVellumcraft>> taken;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            taken.swap(objects_);
        }
        taken.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<CVellumcraft>> objects_;
};

// Everything one thread did to its sources, as hashes of what came out, in order.
std::vector<std::uint64_t> work_through(const std::string& folder, Mailbox& own, Mailbox& next) {
    CGdiPlusInit gdiplus;
    std::vector<std::uint64_t> hashes;
    int index = 0;
    for (const Source& source : sources()) {
        CGdiPlusInit nested;
        auto loaded = std::make_unique<CVellumcraft>();
        hashes.push_back(
            succeeded(loaded->load_file_page(source.path.c_str(), static_cast<UINT>(source.path.size()), source.page)));
        auto copy = std::make_unique<CVellumcraft>(*loaded);
        auto assigned = std::make_unique<CVellumcraft>();
        *assigned = *copy;
        hashes.push_back(succeeded(assigned->rotate_multiple_90(1 + index % 3)));
        hashes.push_back(succeeded(loaded->IP_contrast_invert()));
        hashes.push_back(hash_page(*copy));
        hashes.push_back(hash_page(*assigned));

        vchost::MemoryDC frame(320, 240);
        assigned->device_rect_set(RECT{0, 0, 320, 240});
        assigned->display_zoom_set(static_cast<UINT>(40 + 30 * index));
        hashes.push_back(
            succeeded(assigned->display_image(frame.dc(), 0x00203040, Gdiplus::Color(0x80, 0x10, 0x20, 0x30))));
        hashes.push_back(hash_bytes(frame.bits(), frame.size()));

        const auto& save = vctest::every_format[index % 4];
        const std::string saved = folder + "/" + std::to_string(index) + save.name;
        hashes.push_back(succeeded(assigned->save_file(saved.c_str(), static_cast<UINT>(saved.size()), save.mode)));
        hashes.push_back(hash_file(saved));
        CVellumcraft reloaded;
        hashes.push_back(succeeded(vctest::load(reloaded, saved)));
        hashes.push_back(hash_page(reloaded));

        // The copies still share the loaded and the turned blocks when they leave: whichever of the two
        // threads lets go last frees each block.
        std::vector<std::unique_ptr<CVellumcraft>> handed;
        handed.push_back(std::make_unique<CVellumcraft>(*copy));
        handed.push_back(std::make_unique<CVellumcraft>(*assigned));
        handed.push_back(std::move(loaded));
        next.post(std::move(handed));
        own.destroy_all();
        ++index;
    }
    return hashes;
}

TEST(ManyThreads, EveryThreadGetsWhatOneThreadGets) {
    vctest::ScratchFolder folder;
    Mailbox alone;
    const std::vector<std::uint64_t> expected = work_through(folder.root(), alone, alone);
    alone.destroy_all();

    std::vector<Mailbox> mailboxes(thread_count);
    std::vector<std::vector<std::uint64_t>> results(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        const std::string own_folder = folder.path("thread" + std::to_string(t));
        std::filesystem::create_directory(own_folder);
        threads.emplace_back([&, t, own_folder] {
            results[t] = work_through(own_folder, mailboxes[t], mailboxes[(t + 1) % thread_count]);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (Mailbox& mailbox : mailboxes) mailbox.destroy_all();
    for (int t = 0; t < thread_count; ++t) EXPECT_EQ(results[t], expected) << "thread " << t;
}

// Start-ups and shut-downs racing each other: every object built sees GDI+ running for as long as it lives,
// whichever thread started it and whichever shuts it down.
TEST(ManyThreads, GdiplusRunsWhileAnyThreadHoldsAnObject) {
    const std::string path = vctest::fixture("png_rgb_300x150dpi.png");
    std::vector<int> failures(thread_count, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                CGdiPlusInit gdiplus;
                CVellumcraft image;
                if (vctest::load(image, path) != Vellumcrafting::status_ok) ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < thread_count; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
