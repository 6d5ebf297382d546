// No GDI+ bitmap, graphics surface, brush, device context or DIB section made inside a library call outlives
// the call, on its success paths and on its failure paths.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/dib_registry.h"
#include "memory_dc.h"
#include "test_support.h"
#include "vcplatform_seam.h"

using namespace Vellumcrafting;

namespace {

// Gives the small pages used here distinct colours per step: one pixel right adds 0x10305, one row
// adds 0x70b01. The last pixel of a 7 by 5 page is 0x223e22, still within 24 bits.
unsigned pattern(LONG x, LONG y) { return static_cast<unsigned>(x * 0x10305 + y * 0x70b01); }

// What a case works on, made before the call whose handles are counted.
struct Scene {
    vctest::ScratchFolder folder;
    CVellumcraft image;
    // Belongs to the scene even after an import, so the destructor frees it. Cases that need no
    // host block leave it null.
    HGLOBAL host = nullptr;
    vchost::MemoryDC target{64, 48};

    Scene() = default;
    ~Scene() {
        if (host) GlobalFree(host);
    }
    // A copied scene would hold the same host block and free it a second time.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void take_page() {
        HGLOBAL dib = vctest::make_pattern_dib(7, 5, pattern);
        ASSERT_EQ(image.image_import_DIB(dib), status_ok);
        // The host's block goes at once, so whatever the case does next works on the image's own
        // page.
        GlobalFree(dib);
    }
    // A block whose header GDI+ can't wrap (7 bits a pixel), taken in through the sharing path as if
    // another object held it.
    void take_unwrappable_page() {
        // Two pixels of 7 bits are 14 bits, padded to 4 bytes a row. Two rows make the 8 bytes
        // after the 40-byte header.
        HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 40 + 8);
        *static_cast<BITMAPINFOHEADER*>(block) = {40, 2, 2, 1, 7, BI_RGB, 8, 3780, 3780, 0, 0};
        // The entry must exist before the import: a block the registry knows is shared as it is,
        // while an unknown one takes the host path, where 7 bits a pixel is refused with
        // status_imaging_failed.
        DIB_registry_adjust(block, true);
        ASSERT_EQ(image.image_import_DIB(block), status_ok);
        // Drops the made-up holder and leaves the image as the only one, so the block goes when
        // the image lets it go.
        DIB_registry_adjust(block, false);
    }
    // Also leaves the page in the image, so a load that follows has to replace a page and not just
    // fill an empty object.
    std::string saved(CVellumcraft::save_mode mode) {
        take_page();
        // The mode is part of the name, so pages saved in different formats don't overwrite each
        // other.
        const std::string path = folder.path("page" + std::to_string(mode));
        EXPECT_EQ(image.save_file(path.c_str(), static_cast<UINT>(path.size()), mode), status_ok);
        return path;
    }
    std::string written(const std::vector<char>& bytes) {
        const std::string path = folder.path("bytes");
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Hands back the status without checking it, because several cases expect the save to fail.
    int save(const std::string& name, CVellumcraft::save_mode mode) const {
        const std::string path = folder.path(name);
        return image.save_file(path.c_str(), static_cast<UINT>(path.size()), mode);
    }
};

std::vector<char> bytes_of(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Statuses a case may answer besides one exact code.
constexpr int any_status = -1;
// The test tells both markers from exact codes by value, so no real status may be -1 or -2.
constexpr int any_failure = -2;

// One row of the table. prepare runs before the first handle count and may make whatever it likes;
// call runs between the two counts and must make the one library call under test. expected is an
// exact status or one of the markers above.
struct Case {
    std::string name;
    std::function<void(Scene&)> prepare;
    std::function<int(Scene&)> call;
    int expected;
};

// Every case loads, imports, saves, rotates or draws once, after its scene is made.
std::vector<Case> cases() {
    using M = CVellumcraft;
    std::vector<Case> all;
    // Leaves the image empty, for the cases that call into an object without a page.
    auto nothing = [](Scene&) {};
    auto page = [](Scene& s) { s.take_page(); };
    // Loading each format the stand-in writes, a file cut short, bytes of no format, and no file at all.
    const std::pair<const char*, M::save_mode> formats[] = {
        {"BMP", M::save_mode_bmp}, {"TIFF", M::save_mode_tiff}, {"JPEG", M::save_mode_jpeg}, {"PNG", M::save_mode_png}};
    for (const auto& [name, mode] : formats) {
        // The path is known only once prepare has run, but both functions are built now. They
        // share this string: prepare writes it, call reads it, and it lives as long as either of
        // them.
        auto path = std::make_shared<std::string>();
        // mode is a structured binding, which not every compiler lets a lambda capture by its
        // plain name, so it is copied into a capture of the same name.
        all.push_back({std::string("load ") + name, [path, mode = mode](Scene& s) { *path = s.saved(mode); },
                       [path](Scene& s) { return vctest::load(s.image, *path); }, status_ok});
        all.push_back({std::string("load truncated ") + name,
                       [path, mode = mode](Scene& s) {
                           std::vector<char> bytes = bytes_of(s.saved(mode));
                           // Half a file may still decode in part or may be refused, depending on
                           // the format. Either answer will do, since the case is about handles.
                           bytes.resize(bytes.size() / 2);
                           *path = s.written(bytes);
                       },
                       [path](Scene& s) { return vctest::load(s.image, *path); }, any_status});
    }
    auto garbage = std::make_shared<std::string>();
    all.push_back({"load bytes of no format",
                   [garbage](Scene& s) { *garbage = s.written(std::vector<char>(300, 'x')); },
                   [garbage](Scene& s) { return vctest::load(s.image, *garbage); }, any_failure});
    // The image already holds a page here, so the failure is met by an object that has something
    // to lose.
    all.push_back({"load a missing file", page, [](Scene& s) { return vctest::load(s.image, s.folder.path("none")); },
                   any_failure});
    auto png = std::make_shared<std::string>();
    all.push_back({"load without memory for the block",
                   [png](Scene& s) {
                       *png = s.saved(M::save_mode_png);
                       // Set last, because making and saving the page need global memory too. With
                       // 0 the very next allocation fails, which is the one inside the call.
                       vcplatform::seam::fail_global_alloc_after(0);
                   },
                   [png](Scene& s) {
                       const int status = vctest::load(s.image, *png);
                       // Turned off again before the status is handed back, or allocations in
                       // later cases would fail as well.
                       vcplatform::seam::fail_global_alloc_after(-1);
                       return status;
                   },
                   status_out_of_memory});

    // The DIB import: both paths, a header GDI+ refuses, a null handle, no memory for the block.
    all.push_back({"import a host DIB", [](Scene& s) { s.host = vctest::make_pattern_dib(9, 4, pattern); },
                   [](Scene& s) { return s.image.image_import_DIB(s.host); }, status_ok});
    // Four pixels of one byte fill a row of 4 bytes without padding, so two rows need exactly the
    // 8 bytes given. The colour table has all 256 entries.
    all.push_back({"import an 8-bit host DIB",
                   [](Scene& s) {
                       s.host = vctest::make_host_dib(4, 2, 8, std::vector<RGBQUAD>(256, RGBQUAD{1, 2, 3, 0}),
                                                      std::vector<BYTE>(8, 7));
                   },
                   [](Scene& s) { return s.image.image_import_DIB(s.host); }, status_ok});
    // Four pixels of 7 bits are 28 bits, or 4 bytes a row, so two rows need only 8 bytes. With 64
    // given, the refusal comes from the bit count and not from missing rows.
    all.push_back({"import a host DIB of 7 bits a pixel",
                   [](Scene& s) { s.host = vctest::make_host_dib(4, 2, 7, {}, std::vector<BYTE>(64, 7)); },
                   [](Scene& s) { return s.image.image_import_DIB(s.host); }, status_imaging_failed});
    // A row is 40 times 3, or 120 bytes, and 40 rows need 4800. The 100 bytes given don't fill
    // even the first row.
    all.push_back({"import a host DIB whose rows are cut short",
                   [](Scene& s) { s.host = vctest::make_host_dib(40, 40, 24, {}, std::vector<BYTE>(100, 7)); },
                   [](Scene& s) { return s.image.image_import_DIB(s.host); }, any_failure});
    // A null handle is answered like a failed allocation, not with the status for a null pointer.
    all.push_back({"import a null handle", page, [](Scene& s) { return s.image.image_import_DIB(nullptr); },
                   status_out_of_memory});
    all.push_back({"import a shared block", page,
                   [](Scene& s) {
                       HGLOBAL block = nullptr;
                       s.image.image_DIB_pntr_get(block);
                       // This second holder is destroyed before the call returns, so both counts
                       // are taken with the scene's image as the block's only holder.
                       CVellumcraft other;
                       return other.image_import_DIB(block);
                   },
                   status_ok});
    all.push_back({"import without memory for the block",
                   [](Scene& s) {
                       s.host = vctest::make_pattern_dib(9, 4, pattern);
                       vcplatform::seam::fail_global_alloc_after(0);
                   },
                   [](Scene& s) {
                       const int status = s.image.image_import_DIB(s.host);
                       vcplatform::seam::fail_global_alloc_after(-1);
                       return status;
                   },
                   status_out_of_memory});

    // Saving in each format, without an image, in no format, and into a folder that does not exist.
    for (const auto& [name, mode] : formats)
        all.push_back(
            {std::string("save ") + name, page, [mode = mode](Scene& s) { return s.save("out", mode); }, status_ok});
    all.push_back({"save without an image", nothing, [](Scene& s) { return s.save("out", M::save_mode_png); },
                   status_null_pointer});
    all.push_back({"save in no format", page, [](Scene& s) { return s.save("out", M::save_mode_none); },
                   status_unsupported_save_mode});
    all.push_back({"save into a missing folder", page,
                   [](Scene& s) { return s.save("missing/out", M::save_mode_tiff); }, status_save_failed});
    // Such a page answers with a different status in each operation: status_imaging_failed here
    // and for a turn, status_draw_failed when it is drawn.
    all.push_back({"save a page GDI+ can't wrap", [](Scene& s) { s.take_unwrappable_page(); },
                   [](Scene& s) { return s.save("out", M::save_mode_bmp); }, status_imaging_failed});

    // Rotation: each turn, without an image, without memory for the new block.
    for (UINT turns : {1u, 2u, 3u})
        all.push_back({"rotate " + std::to_string(turns), page,
                       [turns](Scene& s) { return s.image.rotate_multiple_90(turns); }, status_ok});
    // An empty image answers status_imaging_failed to a turn, while saving or drawing it answers
    // status_null_pointer.
    all.push_back({"rotate without an image", nothing, [](Scene& s) { return s.image.rotate_multiple_90(1); },
                   status_imaging_failed});
    all.push_back({"rotate a page GDI+ can't wrap", [](Scene& s) { s.take_unwrappable_page(); },
                   [](Scene& s) { return s.image.rotate_multiple_90(3); }, status_imaging_failed});
    all.push_back({"rotate without memory for the block",
                   [](Scene& s) {
                       s.take_page();
                       // The page has to be in place first: taking it allocates global memory and
                       // would use up the failure meant for the turn.
                       vcplatform::seam::fail_global_alloc_after(0);
                   },
                   [](Scene& s) {
                       const int status = s.image.rotate_multiple_90(1);
                       vcplatform::seam::fail_global_alloc_after(-1);
                       return status;
                   },
                   status_out_of_memory});

    // Drawing: a laid-out page, no image, a page GDI+ can't wrap.
    all.push_back(
        {"draw",
         [](Scene& s) {
             s.take_page();
             // Lays the page out over the whole 64 by 48 target of the scene before it is drawn.
             s.image.device_rect_set(RECT{0, 0, 64, 48});
         },
         [](Scene& s) { return s.image.display_image(s.target.dc(), 0x00102030, Gdiplus::Color(128, 0, 0, 0)); },
         status_ok});
    all.push_back({"draw without an image", nothing,
                   [](Scene& s) { return s.image.display_image(s.target.dc(), 0, Gdiplus::Color()); },
                   status_null_pointer});
    all.push_back({"draw a page GDI+ can't wrap",
                   [](Scene& s) {
                       s.take_unwrappable_page();
                       s.image.device_rect_set(RECT{0, 0, 64, 48});
                   },
                   [](Scene& s) { return s.image.display_image(s.target.dc(), 0, Gdiplus::Color()); },
                   status_draw_failed});
    return all;
}

class HandleLifetime : public vctest::GdiplusTest {};

// Each case gets a scene of its own, so a page, host block or folder left by one can't change the
// result of another.
TEST_F(HandleLifetime, NoPlatformObjectOutlivesALibraryCall) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Scene scene;
        c.prepare(scene);
        // Taken after prepare, so that the scene's own objects, such as its device context, are in
        // both counts and cancel out.
        const auto before = vcplatform::seam::handle_record();
        const int status = c.call(scene);
        // Taken while the scene is still alive. Once the image is destroyed, an object it had kept
        // too long might be gone and would not be noticed.
        const auto after = vcplatform::seam::handle_record();
        if (c.expected == any_failure) {
            EXPECT_NE(status, status_ok);
        } else if (c.expected != any_status) {
            EXPECT_EQ(status, c.expected);
        }
        // The counts must be equal, not merely no higher: a call that released an object belonging
        // to the scene would fail here too.
        EXPECT_EQ(after.images, before.images);
        EXPECT_EQ(after.graphics, before.graphics);
        EXPECT_EQ(after.brushes, before.brushes);
        EXPECT_EQ(after.device_contexts, before.device_contexts);
        EXPECT_EQ(after.gdi_bitmaps, before.gdi_bitmaps);
    }
}

// Every committed fixture, whatever it decodes to, leaves no object behind either.
TEST_F(HandleLifetime, LoadingAnyFixtureLeavesNoObject) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VC_TEST_DATA)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        // Made before the first count and alive at the second, so only what the load leaves behind
        // can make a difference.
        CVellumcraft image;
        const auto before = vcplatform::seam::handle_record();
        // The status is ignored, because the fixtures may hold files that are meant to be refused.
        vctest::load(image, entry.path().string());
        const auto after = vcplatform::seam::handle_record();
        EXPECT_EQ(after.images, before.images);
        EXPECT_EQ(after.gdi_bitmaps, before.gdi_bitmaps);
        EXPECT_EQ(after.graphics, before.graphics);
        ++files;
    }
    // Puts the number of files tried into the test report.
    RecordProperty("fixtures", static_cast<int>(files));
}

}  // namespace
