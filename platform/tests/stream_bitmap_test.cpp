// Bitmaps from streams and saves into streams: a stream of a file's bytes gives the bitmap, or the failure,
// that the file gives; a save into a stream writes the bytes the file save writes, at the stream's position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::codec_clsid;
using vcptest::GdiplusRunning;
using vcptest::Picture24;
using vcptest::Scratch;
using vcptest::wide;

// Owns one reference to a stream and gives it back at the end of the scope, also when a fatal
// assertion leaves the test early.
struct StreamRef {
    IStream* stream = nullptr;
    ~StreamRef() {
        // Null when no stream was created, or when a test has given the reference back itself and
        // cleared the pointer.
        if (stream) stream->Release();
    }
};

// A stream over a copy of the bytes, positioned at `position`.
void stream_of(const std::string& bytes, StreamRef& s, LONGLONG position = 0) {
    // CreateStreamOnHGlobal needs a movable block, whose bytes are reached only between GlobalLock
    // and GlobalUnlock. The stream goes out through `s` because the ASSERT macros can stand only
    // in functions that return void.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    ASSERT_NE(block, nullptr);
    if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    // TRUE hands the block to the stream, which frees it with its last reference; once this
    // succeeds nothing else may free it.
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &s.stream), S_OK);
    LARGE_INTEGER at;
    at.QuadPart = position;
    ASSERT_EQ(s.stream->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
}

// Gives the whole content from byte 0, wherever the seek position stands, by reading the memory
// block beneath the stream. The block stays the stream's, so it is unlocked here but not freed.
std::string stream_bytes(IStream* stream) {
    STATSTG facts{};
    HGLOBAL block = nullptr;
    EXPECT_EQ(stream->Stat(&facts, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
    // The length comes from Stat, since the block can be larger than the data written into the
    // stream.
    std::string bytes(static_cast<const char*>(GlobalLock(block)), static_cast<std::size_t>(facts.cbSize.QuadPart));
    GlobalUnlock(block);
    return bytes;
}

struct Decoded {
    Status status = GenericError;
    UINT width = 0, height = 0, frames = 0;
    PixelFormat format = 0;
    REAL dpi_x = 0, dpi_y = 0;
    std::vector<unsigned> pixels;
};

// Copies everything out of the bitmap but leaves its ownership with the caller, who disposes of it
// afterwards.
Decoded facts_of(Status status, GpBitmap* bitmap) {
    Decoded d;
    d.status = status;
    // A failed load keeps the defaults in all other fields, so two failures compare equal exactly
    // when their statuses do.
    if (status != Ok) return d;
    d.width = vcptest::width_of(bitmap);
    d.height = vcptest::height_of(bitmap);
    DllExports::GdipGetImagePixelFormat(bitmap, &d.format);
    DllExports::GdipGetImageHorizontalResolution(bitmap, &d.dpi_x);
    DllExports::GdipGetImageVerticalResolution(bitmap, &d.dpi_y);
    GUID dimension{};
    DllExports::GdipImageGetFrameDimensionsList(bitmap, &dimension, 1);
    DllExports::GdipImageGetFrameCount(bitmap, &dimension, &d.frames);
    // With no frames, 0 - 1 would wrap to the largest UINT.
    const UINT last = d.frames > 0 ? d.frames - 1 : 0;
    // The first frame and the last, so that a frame decoded again from the kept bytes is seen too.
    for (UINT frame : {0u, last}) {
        // A frame that can't be selected adds no pixels, which leaves the list shorter than that
        // of a bitmap whose frame could be. With a single frame, frame 0 is read twice.
        if (DllExports::GdipImageSelectActiveFrame(bitmap, &dimension, frame) != Ok) continue;
        // Only the top left corner is read, at most 64 x 64 = 4096 pixels a frame.
        for (UINT y = 0; y < std::min(d.height, 64u); ++y)
            for (UINT x = 0; x < std::min(d.width, 64u); ++x) d.pixels.push_back(vcptest::pixel_rgb(bitmap, x, y));
    }
    return d;
}

void expect_same(const Decoded& a, const Decoded& b) {
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.format, b.format);
    EXPECT_EQ(a.dpi_x, b.dpi_x);
    EXPECT_EQ(a.dpi_y, b.dpi_y);
    // Compared as one truth value, so that a mismatch doesn't print thousands of pixels.
    EXPECT_TRUE(a.pixels == b.pixels);
}

class StreamBitmap : public GdiplusRunning {
protected:
    Scratch scratch;
};

// No load has to succeed here: a file that GDI+ refuses passes when its stream is refused with the
// same status.
TEST_F(StreamBitmap, AStreamOfAFilesBytesDecodesAsTheFile) {
    std::vector<std::string> names;
    // The huge claims take their time to be refused and show nothing the other fixtures don't.
    for (const auto& entry : std::filesystem::directory_iterator(VC_TEST_DATA))
        if (entry.path().filename().string().find("_huge_") == std::string::npos)
            names.push_back(entry.path().string());
    // directory_iterator promises no order; sorted, the files are gone through alike in every run.
    std::sort(names.begin(), names.end());
    for (const std::string& path : names) {
        SCOPED_TRACE(path);
        GpBitmap* from_file = nullptr;
        const Status file_status = DllExports::GdipCreateBitmapFromFile(wide(path).c_str(), &from_file);
        const Decoded file_facts = facts_of(file_status, from_file);
        DllExports::GdipDisposeImage(from_file);
        StreamRef s;
        // A stream at any position is read from its start.
        stream_of(vcptest::file_bytes(path), s, 3);
        GpBitmap* from_stream = nullptr;
        const Status stream_status = DllExports::GdipCreateBitmapFromStream(s.stream, &from_stream);
        expect_same(file_facts, facts_of(stream_status, from_stream));
        DllExports::GdipDisposeImage(from_stream);
    }
}

// Release returns the number of references left, so an answer of 0 shows that the constructor kept
// none for the bitmap.
TEST_F(StreamBitmap, TheBitmapKeepsNoHoldOnItsStream) {
    StreamRef s;
    stream_of(vcptest::file_bytes(vcptest::fixture("tiff_3pages_strips.tif")), s);
    Bitmap bitmap(s.stream);
    ASSERT_EQ(bitmap.GetLastStatus(), Ok);
    // The stream's last reference goes; the bitmap still decodes its other pages from what it read.
    EXPECT_EQ(s.stream->Release(), 0u);
    // The reference is already given back; the destructor of StreamRef would release it a second
    // time if the pointer stayed.
    s.stream = nullptr;
    GUID pages{};
    ASSERT_EQ(bitmap.GetFrameDimensionsList(&pages, 1), Ok);
    // Frames count from 0, so 2 is the third page, which is 7 pixels wide.
    EXPECT_EQ(bitmap.SelectActiveFrame(&pages, 2), Ok);
    EXPECT_EQ(bitmap.GetWidth(), 7u);
}

TEST_F(StreamBitmap, ANullStreamOrResultIsRefused) {
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(DllExports::GdipCreateBitmapFromStream(nullptr, &bitmap), InvalidParameter);
    StreamRef s;
    // The stream itself is real, which leaves the null result pointer as the argument to be
    // refused.
    stream_of("BM", s);
    EXPECT_EQ(DllExports::GdipCreateBitmapFromStream(s.stream, nullptr), InvalidParameter);
}

TEST_F(StreamBitmap, EachEncoderWritesIntoAStreamWhatItWritesIntoAFile) {
    // 0xRRGGBB with red following x and green following y, each modulo 256. Pixel (7, 5) has red
    // 259 & 0xff = 3 and green 295 & 0xff = 39, which makes 0x032740.
    Picture24 picture(23, 9, [](UINT x, UINT y) { return (x * 37u & 0xff) << 16 | (y * 59u & 0xff) << 8 | 0x40u; });
    ASSERT_EQ(picture.status(), Ok);
    ASSERT_EQ(DllExports::GdipBitmapSetResolution(picture.bitmap(), 300, 150), Ok);
    for (std::uint32_t first : {0x557cf400u, 0x557cf401u, 0x557cf402u, 0x557cf405u, 0x557cf406u}) {
        SCOPED_TRACE(first);
        const CLSID encoder = codec_clsid(first);
        const std::string path = scratch.path("page");
        ASSERT_EQ(DllExports::GdipSaveImageToFile(picture.bitmap(), wide(path).c_str(), &encoder, nullptr), Ok);
        StreamRef s;
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s.stream), S_OK);
        // Written at the stream's position: what came before stays.
        ASSERT_EQ(s.stream->Write("head", 4, nullptr), S_OK);
        ASSERT_EQ(DllExports::GdipSaveImageToStream(picture.bitmap(), s.stream, &encoder, nullptr), Ok);
        // Equal bytes after the four of "head" also mean that offsets inside the saved data, such
        // as a TIFF's, count from where the save began and not from the start of the stream.
        EXPECT_EQ(stream_bytes(s.stream), "head" + vcptest::file_bytes(path));
    }
}

TEST_F(StreamBitmap, ARefusedSaveWritesNothingIntoTheStream) {
    Picture24 picture(4, 4, [](UINT x, UINT y) { return x * 0x10101u + y; });
    const CLSID png = codec_clsid(0x557cf406u), jpeg = codec_clsid(0x557cf401u), unknown = codec_clsid(0x12345678u);
    EncoderParameters no_values{};
    no_values.Count = 1;
    no_values.Parameter[0].Guid = EncoderQuality;
    no_values.Parameter[0].Type = EncoderParameterValueTypeLong;
    // The parameter announces no values, and its Value pointer is still null from the
    // initialisation above.
    no_values.Parameter[0].NumberOfValues = 0;
    struct Case {
        GpImage* image;
        const CLSID* encoder;
        const EncoderParameters* parameters;
        Status status;
    } cases[] = {
        {picture.bitmap(), &unknown, nullptr, UnknownImageFormat},
        {picture.bitmap(), nullptr, nullptr, InvalidParameter},
        {nullptr, &png, nullptr, InvalidParameter},
        {picture.bitmap(), &jpeg, &no_values, InvalidParameter},
    };
    for (const Case& c : cases) {
        StreamRef s;
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s.stream), S_OK);
        EXPECT_EQ(DllExports::GdipSaveImageToStream(c.image, s.stream, c.encoder, c.parameters), c.status);
        // Each case has a new, empty stream, so any byte found in it would come from the refused
        // save.
        EXPECT_EQ(stream_bytes(s.stream), "");
        // The file save answers the same.
        const std::string path = scratch.path("refused");
        EXPECT_EQ(DllExports::GdipSaveImageToFile(c.image, wide(path).c_str(), c.encoder, c.parameters), c.status);
    }
    EXPECT_EQ(DllExports::GdipSaveImageToStream(picture.bitmap(), nullptr, &png, nullptr), InvalidParameter);
}

// The parameters reach the encoder as they do from a file save: a JPEG quality, a TIFF compression.
TEST_F(StreamBitmap, EncoderParametersAreTakenAsTheFileSaveTakesThem) {
    Picture24 picture(31, 17, [](UINT x, UINT y) { return (x * 37u & 0xff) << 16 | (y * 59u & 0xff) << 8 | 0x40u; });
    // An EncoderParameter holds only a pointer to its value, so these variables must live until
    // the last save.
    ULONG quality = 20, compression = EncoderValueCompressionNone;
    struct Case {
        std::uint32_t encoder;
        GUID parameter;
        ULONG* value;
    } cases[] = {{0x557cf401u, EncoderQuality, &quality}, {0x557cf405u, EncoderCompression, &compression}};
    for (const Case& c : cases) {
        const CLSID encoder = codec_clsid(c.encoder);
        EncoderParameters parameters{};
        parameters.Count = 1;
        parameters.Parameter[0].Guid = c.parameter;
        parameters.Parameter[0].Type = EncoderParameterValueTypeLong;
        parameters.Parameter[0].NumberOfValues = 1;
        parameters.Parameter[0].Value = c.value;
        const std::string plain = scratch.path("plain"), path = scratch.path("with");
        ASSERT_EQ(DllExports::GdipSaveImageToFile(picture.bitmap(), wide(plain).c_str(), &encoder, nullptr), Ok);
        ASSERT_EQ(DllExports::GdipSaveImageToFile(picture.bitmap(), wide(path).c_str(), &encoder, &parameters), Ok);
        StreamRef s;
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s.stream), S_OK);
        ASSERT_EQ(DllExports::GdipSaveImageToStream(picture.bitmap(), s.stream, &encoder, &parameters), Ok);
        EXPECT_EQ(stream_bytes(s.stream), vcptest::file_bytes(path));
        // Shows that the parameter changes the output. Without this, the comparison above would
        // also pass if both saves ignored it.
        EXPECT_NE(vcptest::file_bytes(plain), vcptest::file_bytes(path));
    }
}

TEST_F(StreamBitmap, TheWrappersSaveAndLoadThroughStreams) {
    Picture24 picture(5, 3, [](UINT x, UINT y) { return x * 0x300000u + y * 0x40u; });
    // Declared outside the block because the bitmap is used once more after both streams have been
    // released.
    Bitmap* source = nullptr;
    {
        StreamRef s;
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s.stream), S_OK);
        const CLSID bmp = codec_clsid(0x557cf400u);
        ASSERT_EQ(DllExports::GdipSaveImageToStream(picture.bitmap(), s.stream, &bmp, nullptr), Ok);
        // The stream isn't rewound after the save, since a load reads from its start. FromStream
        // returns a new object, which the test has to delete.
        source = Bitmap::FromStream(s.stream);
        ASSERT_EQ(source->GetLastStatus(), Ok);
        StreamRef again;
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &again.stream), S_OK);
        EXPECT_EQ(source->Save(again.stream, &bmp), Ok);
        // Loading the BMP and saving it again has to give the same bytes, so nothing may be lost
        // on the way.
        EXPECT_EQ(stream_bytes(again.stream), stream_bytes(s.stream));
    }
    EXPECT_EQ(source->GetWidth(), 5u);
    delete source;
}

}  // namespace
