/*
 * Saves small GDI+ bitmaps through GdipSaveImageToFile and checks the result from outside, by
 * decoding the file with an independent reader or by looking at its bytes, mode, owner and links.
 * The first tests cover what each encoder writes; the later ones cover how an existing file is
 * replaced, and run twice, with unnamed and with named temporary files. Each test works in its own
 * scratch folder, whose listing shows whether a save left anything behind. File size limits,
 * signal handlers and the seam's switches belong to the whole process, so a test that changes them
 * must put them back or do so in a forked child.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "independent_decoder.h"
#include "picture_support.h"
#include "vcplatform_seam.h"

namespace {

using namespace Gdiplus;
using vcptest::codec_clsid;
using vcptest::GdiplusRunning;
using vcptest::Picture24;
using vcptest::Scratch;
using vcptest::wide;

const CLSID bmp = codec_clsid(0x557cf400), jpeg = codec_clsid(0x557cf401), gif = codec_clsid(0x557cf402),
            tiff = codec_clsid(0x557cf405), png = codec_clsid(0x557cf406);

// Red follows x, green y and blue both, each cut to a byte, so neighbouring pixels differ: busy(0,
// 1) is 0x003b0b.
unsigned busy(UINT x, UINT y) { return (x * 37u & 0xff) << 16 | (y * 59u & 0xff) << 8 | ((x * y + 11u) & 0xff); }
// Nothing is masked here, so x must stay below 64 and y below 43 or a channel runs into the next;
// the 48 x 40 picture reaches 188 and 234.
unsigned smooth(UINT x, UINT y) { return (x * 4u) << 16 | (y * 6u) << 8 | 0x80u; }
// Five colours, few enough for a GIF palette to hold exactly. The largest, 4 * 0x334411 =
// 0xcd1044, still fits in 24 bits.
unsigned few(UINT x, UINT y) { return ((x / 3 + y / 2) % 5) * 0x334411u; }

// No encoder parameters are passed, so the encoder's defaults apply.
Status save(GpBitmap* bitmap, const std::string& path, const CLSID& encoder) {
    return DllExports::GdipSaveImageToFile(bitmap, wide(path).c_str(), &encoder, nullptr);
}

class SaveImage : public GdiplusRunning {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees another's files.
    Scratch scratch;
};

// A format that must give back every pixel unchanged.
struct ExactCase {
    // Serves as the file's extension and as the test's name, so it must be unique and made of
    // letters and digits only.
    const char* name;
    CLSID encoder;
    const char* pillow_format;
    // False for GIF, which has no field for dots per inch; the resolution is then not compared.
    bool records_resolution;
};

// GoogleTest would otherwise print the case's raw bytes, padding and all, which are not initialised.
void PrintTo(const ExactCase& c, std::ostream* out) { *out << c.name; }

class ExactFormats : public SaveImage, public ::testing::WithParamInterface<ExactCase> {};

// The 37 pixels of a row take 111 bytes, which is no multiple of four, so a mistake in row padding
// shifts the pixels. The second round saves over the file of the first, with the source rows
// stored the other way up.
TEST_P(ExactFormats, PillowReadsBackEveryPixelAndTheResolution) {
    const ExactCase& c = GetParam();
    for (bool bottom_up : {false, true}) {
        // The busy picture has 851 different colours, more than the 256 a GIF palette holds, so
        // GIF gets the picture of five colours.
        Picture24 picture(37, 23, c.encoder == gif ? few : busy, bottom_up);
        ASSERT_EQ(picture.status(), Ok);
        ASSERT_EQ(DllExports::GdipBitmapSetResolution(picture.bitmap(), 300.0f, 150.0f), Ok);
        const std::string path = scratch.path(std::string("page.") + c.name);
        ASSERT_EQ(save(picture.bitmap(), path, c.encoder), Ok);

        vctest::IndependentPicture read;
        ASSERT_TRUE(vctest::decode_independently(path, read));
        EXPECT_EQ(read.format, c.pillow_format);
        ASSERT_EQ(read.width, 37);
        ASSERT_EQ(read.height, 23);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
                ASSERT_EQ(read.rgb(x, y), (c.encoder == gif ? few : busy)(x, y)) << x << ", " << y;
        if (c.records_resolution) {
            EXPECT_NEAR(read.dpi_x, 300.0, 0.02);  // pixels per metre are whole numbers
            // 150 dots per inch are 5905.5 pixels per metre; stored as 5906 they read back as
            // 150.012, hence the tolerance.
            EXPECT_NEAR(read.dpi_y, 150.0, 0.02);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ExactFormats,
                         ::testing::Values(ExactCase{"bmp", bmp, "BMP", true}, ExactCase{"png", png, "PNG", true},
                                           ExactCase{"tif", tiff, "TIFF", true}, ExactCase{"gif", gif, "GIF", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// JPEG loses detail, so a smooth ramp is saved and the pixels are compared within bounds: no
// channel may be off by more than 24, and the mean over all of them must stay below 3.
TEST_F(SaveImage, JpegIsCloseAtQuality75AndRecordsTheDensity) {
    Picture24 picture(48, 40, smooth);
    ASSERT_EQ(DllExports::GdipBitmapSetResolution(picture.bitmap(), 300.0f, 150.0f), Ok);
    const std::string path = scratch.path("page.jpg");
    ASSERT_EQ(save(picture.bitmap(), path, jpeg), Ok);
    // The start marker, the APP0 marker and the segment length take two bytes each, so the
    // identifier begins at byte 6.
    EXPECT_EQ(vcptest::file_bytes(path).substr(6, 4), "JFIF");

    vctest::IndependentPicture read;
    ASSERT_TRUE(vctest::decode_independently(path, read));
    EXPECT_EQ(read.format, "JPEG");
    ASSERT_EQ(read.width, 48);
    ASSERT_EQ(read.height, 40);
    // JFIF can store whole dots per inch, so these values come back exactly, unlike those kept per
    // metre.
    EXPECT_EQ(read.dpi_x, 300.0);
    EXPECT_EQ(read.dpi_y, 150.0);
    double total = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            const unsigned got = read.rgb(x, y), want = smooth(x, y);
            for (int shift : {0, 8, 16}) {
                const int difference =
                    static_cast<int>((got >> shift) & 0xff) - static_cast<int>((want >> shift) & 0xff);
                EXPECT_LE(std::abs(difference), 24) << x << ", " << y;
                total += std::abs(difference);
            }
        }
    EXPECT_LT(total / (48 * 40 * 3), 3.0);
}

TEST_F(SaveImage, GifOfManyColoursIsMappedOntoTheColourCube) {
    Picture24 picture(37, 23, busy);
    const std::string path = scratch.path("many.gif");
    ASSERT_EQ(save(picture.bitmap(), path, gif), Ok);
    vctest::IndependentPicture read;
    ASSERT_TRUE(vctest::decode_independently(path, read));
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            for (int shift : {0, 8, 16}) {
                const int got = (read.rgb(x, y) >> shift) & 0xff, want = (busy(x, y) >> shift) & 0xff;
                // The bound suits a cube of six levels per channel, 51 apart, where the nearest
                // level is at most 25 away.
                EXPECT_LE(std::abs(got - want), 26) << x << ", " << y;
            }
}

TEST_F(SaveImage, AlphaIsKeptByPngAndTiff) {
    const UINT w = 5, h = 3;
    // GDI+ works on the caller's memory for a bitmap made from a scan pointer, so this vector must
    // outlive the bitmap.
    std::vector<BYTE> bits(w * h * 4);
    for (UINT i = 0; i < w * h; ++i) {
        bits[4 * i] = static_cast<BYTE>(10 * i);  // blue
        bits[4 * i + 1] = 200;
        bits[4 * i + 2] = 30;
        // Alpha runs from 0 to 238 over the 15 pixels, so transparent and half-transparent ones
        // are both covered.
        bits[4 * i + 3] = static_cast<BYTE>(17 * i);  // alpha
    }
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(DllExports::GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppARGB, bits.data(), &bitmap), Ok);
    for (const CLSID& encoder : {png, tiff}) {
        const std::string path = scratch.path(encoder == png ? "alpha.png" : "alpha.tif");
        ASSERT_EQ(save(bitmap, path, encoder), Ok);
        vctest::IndependentPicture read;
        ASSERT_TRUE(vctest::decode_independently(path, read));
        for (UINT i = 0; i < w * h; ++i) {
            EXPECT_EQ(read.alpha(i % w, i / w), 17 * i);
            // Red 30 and green 200 are 0x1ec800, with blue added in the low byte. The colour must
            // survive even in the first pixel, whose alpha is 0, so it may not be multiplied by
            // alpha on the way.
            EXPECT_EQ(read.rgb(i % w, i / w), 0x1ec800u + 10 * i);
        }
    }
    DllExports::GdipDisposeImage(bitmap);
}

TEST_F(SaveImage, IndexedPixelsAreWrittenThroughTheirPalette) {
    const UINT w = 9, h = 2;
    // Nine one-byte pixels are rounded up to a stride of 12, as rows take a multiple of four
    // bytes.
    std::vector<BYTE> bits(12 * h);
    for (UINT x = 0; x < w; ++x) bits[x] = bits[12 + x] = static_cast<BYTE>(x * 30);
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(DllExports::GdipCreateBitmapFromScan0(w, h, 12, PixelFormat8bppIndexed, bits.data(), &bitmap), Ok);
    const std::string path = scratch.path("grey.bmp");
    ASSERT_EQ(save(bitmap, path, bmp), Ok);
    vctest::IndependentPicture read;
    ASSERT_TRUE(vctest::decode_independently(path, read));
    // The expected colours are read from the bitmap itself, so the test does not depend on what
    // its palette holds.
    for (UINT x = 0; x < w; ++x) EXPECT_EQ(read.rgb(x, 1), vcptest::pixel_rgb(bitmap, x, 1));
    DllExports::GdipDisposeImage(bitmap);
}

TEST_F(SaveImage, BmpIsPlain24BitBottomUpWithZeroFill) {
    Picture24 picture(5, 2, busy);
    const std::string path = scratch.path("five.bmp");
    ASSERT_EQ(save(picture.bitmap(), path, bmp), Ok);
    const std::string file = vcptest::file_bytes(path);
    // The file header takes 14 bytes and the info header 40; each row of five pixels is 15 bytes,
    // filled up to 16. That makes 86.
    ASSERT_EQ(file.size(), 14u + 40u + 2 * 16u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<BYTE>(file[28]), 24);                 // biBitCount
    EXPECT_EQ(static_cast<BYTE>(file[54]), busy(0, 1) & 0xff);  // the first row stored is the bottom one
    // The sixteenth byte of the first stored row is its fill.
    EXPECT_EQ(file[54 + 15], 0);
}

TEST_F(SaveImage, AnIdentifierOfNoEncoderFailsAndWritesNothing) {
    Picture24 picture(4, 4, busy);
    const CLSID none{};
    EXPECT_EQ(save(picture.bitmap(), scratch.path("none.bmp"), none), UnknownImageFormat);
    // The folder must stay empty: the refusal comes without so much as a partial file.
    EXPECT_TRUE(scratch.names().empty());
}

TEST_F(SaveImage, RefusesBadArgumentsAndEncoderParameters) {
    Picture24 picture(4, 4, busy);
    const std::u16string name = wide(scratch.path("x.png"));
    EXPECT_EQ(DllExports::GdipSaveImageToFile(nullptr, name.c_str(), &png, nullptr), InvalidParameter);
    EXPECT_EQ(DllExports::GdipSaveImageToFile(picture.bitmap(), nullptr, &png, nullptr), InvalidParameter);
    EXPECT_EQ(DllExports::GdipSaveImageToFile(picture.bitmap(), name.c_str(), nullptr, nullptr), InvalidParameter);
    EXPECT_EQ(DllExports::GdipSaveImageToFile(picture.bitmap(), u"", &png, nullptr), InvalidParameter);
    // A quality above 100 means nothing; one of no Long value neither.
    ULONG too_high = 101;
    // The structure has room for one parameter, so a Count of 1 needs no larger allocation. The
    // parameter holds a pointer to too_high, which must live until the calls are done.
    EncoderParameters quality{};
    quality.Count = 1;
    quality.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &too_high};
    EXPECT_EQ(DllExports::GdipSaveImageToFile(picture.bitmap(), name.c_str(), &jpeg, &quality), InvalidParameter);
    quality.Parameter[0].Type = EncoderParameterValueTypeShort;
    EXPECT_EQ(DllExports::GdipSaveImageToFile(picture.bitmap(), name.c_str(), &jpeg, &quality), InvalidParameter);
    EXPECT_TRUE(scratch.names().empty());
}

TEST_F(SaveImage, ReplacesAnExistingFileAndKeepsItsPermissions) {
    Picture24 picture(4, 4, busy);
    const std::string path = scratch.path("page.png");
    vcptest::write_file(path, "old");
    // A new file would usually get 0644 under the common umask of 022, so 0640 afterwards shows
    // that the mode was carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(save(picture.bitmap(), path, png), Ok);
    // The PNG signature starts with a byte that is no letter; the name follows it.
    EXPECT_EQ(vcptest::file_bytes(path).substr(1, 3), "PNG");
    struct stat facts {};
    ASSERT_EQ(::stat(path.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0640u);
    EXPECT_EQ(scratch.names().size(), 1u);
}

TEST_F(SaveImage, FailedSavesLeaveExistingFilesAsTheyWereAndNoPartialFile) {
    Picture24 picture(4, 4, busy);
    const std::string read_only = scratch.path("kept.bmp");
    vcptest::write_file(read_only, "keep me");
    ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
    // Renaming over a file needs write permission on its folder only, so a save that replaces by
    // renaming has to heed the file's own mode to refuse here.
    EXPECT_NE(save(picture.bitmap(), read_only, bmp), Ok);
    EXPECT_EQ(vcptest::file_bytes(read_only), "keep me");

    // Two more targets that cannot be written: a file in a folder that does not exist, and a path
    // that is itself a folder.
    EXPECT_NE(save(picture.bitmap(), scratch.path("missing/page.bmp"), bmp), Ok);
    EXPECT_NE(save(picture.bitmap(), scratch.root_folder(), bmp), Ok);
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"kept.bmp"});
}

// The bitmap takes 54 + 200 * 600 = 120054 bytes as BMP, far past the limit, so the write fails
// after part of the data is out.
TEST_F(SaveImage, AWriteThatFailsHalfwayLeavesTheOldFile) {
    Picture24 picture(200, 200, busy);
    const std::string path = scratch.path("page.bmp");
    vcptest::write_file(path, "old contents");
    // Files may not grow past 4 KiB for the length of this test: the encoder's writes fail with EFBIG.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; when it is ignored, the write returns an error that the
    // save can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard one keeps its value, since a process without
    // privileges could not raise it again.
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string formats[] = {"bmp", "png", "tiff", "jpeg", "gif"};
    const CLSID encoders[] = {bmp, png, tiff, jpeg, gif};
    for (int i = 0; i < 5; ++i) EXPECT_NE(save(picture.bitmap(), path, encoders[i]), Ok) << formats[i];
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The default action returns only after the limit is lifted, or a later write by the test
    // program could kill it.
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(vcptest::file_bytes(path), "old contents");
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"page.bmp"});
}

// How a save replaces a file, with an unnamed file (where the kernel has them) and with a temporary name.
class Replacement : public SaveImage, public ::testing::WithParamInterface<bool> {
protected:
    // The seam is set before any save, and a parameter of true forces the temporary name even
    // where the kernel offers unnamed files.
    void SetUp() override {
        SaveImage::SetUp();
        vcplatform::seam::refuse_unnamed_files(named());
        picture = std::make_unique<Picture24>(4, 4, busy);  // once GDI+ runs
    }
    // Undoes SetUp in reverse: the bitmap goes while GDI+ still runs, and the switch is reset
    // because later tests share it.
    void TearDown() override {
        picture.reset();
        vcplatform::seam::refuse_unnamed_files(false);
        SaveImage::TearDown();
    }
    bool named() const { return GetParam(); }
    // Needs a file of at least one byte, as substr throws when it starts past the end.
    bool is_png(const std::string& path) const { return vcptest::file_bytes(path).substr(1, 3) == "PNG"; }

    // Held by pointer because the fixture's members are constructed before SetUp starts GDI+.
    std::unique_ptr<Picture24> picture;
};

TEST_P(Replacement, KeepsTheModeAndTheOwnerOfTheFileItReplaces) {
    const std::string path = scratch.path("page.png");
    vcptest::write_file(path, "old");
    // The set-group bit too, which a change of owner clears before the mode is put back.
    ASSERT_EQ(::chmod(path.c_str(), 02640), 0);
    // Only root may give a file to another user, so the owner is compared just when the test runs
    // as root.
    const bool may_give_owner = ::geteuid() == 0;
    if (may_give_owner) {
        ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    }
    ASSERT_EQ(save(picture->bitmap(), path, png), Ok);
    EXPECT_TRUE(is_png(path));
    struct stat facts {};
    ASSERT_EQ(::stat(path.c_str(), &facts), 0);
    // The mask 07777 takes in the set-group bit, which 0777 would hide.
    EXPECT_EQ(facts.st_mode & 07777, 02640u);
    if (may_give_owner) {
        EXPECT_EQ(facts.st_uid, 1234u);
        EXPECT_EQ(facts.st_gid, 5678u);
    }
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"page.png"});
}

struct LinkCase {
    const char* name;
    // Links made before the save, each "name -> target"; the first is saved to. Written as the scratch
    // folder's relative names; "@" stands for the scratch folder's own path.
    std::vector<std::pair<std::string, std::string>> links;
    const char* written;  // the file the save writes
};

// The save must follow the links to the final file and replace that one; renaming over the link
// itself would turn it into a plain file.
TEST_P(Replacement, WritesThroughSymbolicLinksAndKeepsThem) {
    const LinkCase cases[] = {
        {"relative", {{"link.png", "real.png"}}, "real.png"},
        {"absolute", {{"link.png", "@/real.png"}}, "real.png"},
        {"chain through a folder", {{"link.png", "sub/hop.png"}, {"sub/hop.png", "../real.png"}}, "real.png"},
        {"dangling", {{"link.png", "sub/new.png"}}, "sub/new.png"},
    };
    for (const LinkCase& c : cases) {
        // A folder for each case, because the cases reuse the same link names.
        Scratch folder;
        ASSERT_EQ(::mkdir(folder.path("sub").c_str(), 0755), 0);
        vcptest::write_file(folder.path("real.png"), "old");
        for (const auto& [name, target] : c.links) {
            const std::string text = target[0] == '@' ? folder.root_folder() + target.substr(1) : target;
            // A link's text is stored as given and resolved from the folder the link is in, so
            // "../real.png" in sub/hop.png means real.png in the scratch folder.
            ASSERT_EQ(::symlink(text.c_str(), folder.path(name).c_str()), 0) << c.name;
        }
        ASSERT_EQ(save(picture->bitmap(), folder.path(c.links[0].first), png), Ok) << c.name;
        EXPECT_TRUE(is_png(folder.path(c.written))) << c.name;
        for (const auto& [name, target] : c.links) {
            struct stat facts {};
            // lstat looks at the link itself, where stat would follow it and report the target.
            ASSERT_EQ(::lstat(folder.path(name).c_str(), &facts), 0) << c.name;
            EXPECT_TRUE(S_ISLNK(facts.st_mode)) << c.name << ": " << name << " is a link still";
        }
        std::vector<std::string> names = folder.names();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"link.png", "real.png", "sub"})) << c.name;
    }
}

// Each link points to the other, so following them never reaches a file. The save must give up and
// leave both, with no temporary file beside them.
TEST_P(Replacement, ALoopOfLinksIsRefusedAndLeftAlone) {
    ASSERT_EQ(::symlink("b.png", scratch.path("a.png").c_str()), 0);
    ASSERT_EQ(::symlink("a.png", scratch.path("b.png").c_str()), 0);
    EXPECT_NE(save(picture->bitmap(), scratch.path("a.png"), png), Ok);
    std::vector<std::string> names = scratch.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png"}));
}

// Both names share one file until the save. Replacing by rename gives page.png a new file and
// leaves the old one to other.png; writing in place would have changed both.
TEST_P(Replacement, OtherHardLinksKeepTheOldContents) {
    const std::string path = scratch.path("page.png"), other = scratch.path("other.png");
    vcptest::write_file(path, "old");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    ASSERT_EQ(save(picture->bitmap(), path, png), Ok);
    EXPECT_TRUE(is_png(path));
    EXPECT_EQ(vcptest::file_bytes(other), "old");
}

TEST_P(Replacement, TheDataAreSyncedBeforeTheRenameAndTheFolderAfterIt) {
    const std::string path = scratch.path("page.png");
    vcptest::write_file(path, "old");
    // With false the sync of the data fails, before the rename, so the old file stays. With true,
    // below, it is the folder's sync, when the new file is already in place although the save
    // reports an error.
    vcplatform::seam::fail_next_sync(false);
    EXPECT_EQ(save(picture->bitmap(), path, png), Win32Error);
    EXPECT_EQ(vcptest::file_bytes(path), "old") << "data that may not be on the disk replace nothing";
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"page.png"});

    vcplatform::seam::fail_next_sync(true);
    EXPECT_EQ(save(picture->bitmap(), path, png), Win32Error) << "a rename that may not last is no success";
    EXPECT_TRUE(is_png(path)) << "the folder is synced after the rename";
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"page.png"});
}

// The save runs in a forked child, so the limits and the kill hit that process alone and the
// parent can inspect what is left.
TEST_P(Replacement, ASaveKilledHalfwayLeavesTheOldFileAndNothingThatPassesForAPage) {
    Picture24 large(200, 200, busy);
    const std::string path = scratch.path("page.bmp");
    vcptest::write_file(path, "old contents");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed by the kernel at the first write past 4 KiB, as an unhandled SIGXFSZ does, with no core.
        struct rlimit none {
        }, small{};
        // The hard limit is lowered too, which is fine in a child that never needs it back.
        small.rlim_cur = small.rlim_max = 4096;
        ::setrlimit(RLIMIT_CORE, &none);
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_DFL);
        // fork copies only the calling thread, so the child cannot count on pool threads that the
        // parent had started.
        vcplatform::seam::set_pool_threads(1);
        // Should the save return after all, _exit ends the child without running destructors,
        // which would clean up what the parent still uses; the parent then sees a normal exit and
        // fails the test.
        save(large.bitmap(), path, bmp);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not killed: " << status;
    EXPECT_EQ(vcptest::file_bytes(path), "old contents");
    for (const std::string& name : scratch.names()) {
        if (name == "page.bmp") continue;
        // The kernel frees an unnamed file when its last descriptor closes, which the kill brings
        // about, so leftovers can occur only with temporary names.
        EXPECT_TRUE(named()) << name << ": an unnamed file leaves nothing";
        EXPECT_EQ(name.rfind(".vellumcraft-", 0), 0u) << name << " is hidden and says whose it is";
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name << " has no page's extension";
    }
    EXPECT_EQ(scratch.names().size(), named() ? 2u : 1u);
    // The next save is not put off by what the killed one left, and removes it.
    ASSERT_EQ(save(large.bitmap(), path, bmp), Ok);
    EXPECT_EQ(vcptest::file_bytes(path).substr(0, 2), "BM");
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"page.bmp"});
}

TEST_P(Replacement, ASaveRemovesKilledSavesLeftoversButNoLiveSavesFileNorOtherNames) {
    // Both names have the same shape, so the lock alone tells the abandoned file from the one in
    // use. The names in others resemble it but differ in prefix, number of fields or content, and
    // must be left alone.
    const std::string dead = ".vellumcraft-1f2e-3d4c-0.tmp", live = ".vellumcraft-5b6a-798-1.tmp";
    const std::vector<std::string> others = {".vellumcraft-pid00000001-at0000000000000002-00000003.tmp",
                                             ".vellumcraft-notes.tmp", ".vellumcraft-1-2.tmp", "page-1-2-3.tmp"};
    for (const std::string& name : others) vcptest::write_file(scratch.path(name), "keep");
    vcptest::write_file(scratch.path(dead), "left by a killed save");
    vcptest::write_file(scratch.path(live), "being written");
    // A save that is writing holds its file's lock; another open file of this process conflicts with it.
    const int writer = ::open(scratch.path(live).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // The lock has to be held throughout the save, so the descriptor is closed only afterwards.
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(save(picture->bitmap(), scratch.path("page.png"), png), Ok);
    ::close(writer);

    // Everything but the dead file is expected, plus the page just saved; both lists are sorted
    // because a folder's listing has no set order.
    std::vector<std::string> names = scratch.names(), kept = others;
    kept.push_back(live);
    kept.push_back("page.png");
    std::sort(names.begin(), names.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names, kept);
}

// Bool() yields false and true, so each Replacement test runs once as Unnamed and once as Named.
INSTANTIATE_TEST_SUITE_P(Files, Replacement, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Named" : "Unnamed"); });

}  // namespace
