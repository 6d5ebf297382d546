/*
 * Checks the codec lists that GDI+ hands out, encoders and then decoders, against fixed tables
 * matched by position. A list is read in two steps: ask for the count and size, then pass both
 * back with a buffer of that size to be filled. The buffer begins with the array of records, and
 * the strings and signatures they point to follow in the same allocation, so a record is good only
 * while its buffer lives. The decoder test also opens a real file of each format.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::GdiplusRunning;

struct ExpectedEncoder {
    std::uint32_t clsid_first;
    GUID format;
    const char16_t* description;
    const char16_t* extensions;
    const char16_t* mime_type;
    DWORD signature_count;
    DWORD signature_size;
    // Compared over strlen bytes, so a pattern's trailing zero bytes are left out: "II*" checks
    // three of TIFF's four. Where a format has two patterns, this is the one that must come first.
    const char* first_signature;
};

const ExpectedEncoder expected_encoders[] = {
    {0x557cf400, ImageFormatBMP, u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp", 1, 2, "BM"},
    {0x557cf401, ImageFormatJPEG, u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg", 1, 2, "\xff\xd8"},
    {0x557cf402, ImageFormatGIF, u"GIF", u"*.GIF", u"image/gif", 2, 6, "GIF89a"},
    {0x557cf405, ImageFormatTIFF, u"TIFF", u"*.TIF;*.TIFF", u"image/tiff", 2, 4, "II*"},
    {0x557cf406, ImageFormatPNG, u"PNG", u"*.PNG", u"image/png", 1, 8, "\x89PNG\r\n\x1a\n"},
};

class EncoderList : public GdiplusRunning {};

struct FetchedList {
    UINT count = 0;
    UINT size = 0;
    std::unique_ptr<BYTE[]> buffer;
    const ImageCodecInfo* records() const { return reinterpret_cast<const ImageCodecInfo*>(buffer.get()); }
    // True if the whole range lies behind the record array and ends no later than the buffer does.
    // With 104-byte records, as 8-byte pointers give, five of them put the first allowed offset at
    // 520.
    bool inside(const void* p, std::size_t bytes) const {
        auto* b = static_cast<const BYTE*>(p);
        return b >= buffer.get() + count * sizeof(ImageCodecInfo) && b + bytes <= buffer.get() + size;
    }
};

// Uses EXPECT, because a fatal ASSERT can't be used in a function that returns a value. Returning
// the list moves the buffer's ownership but not its address, so the pointers inside the records
// stay valid.
FetchedList fetch() {
    FetchedList list;
    EXPECT_EQ(GetImageEncodersSize(&list.count, &list.size), Ok);
    list.buffer.reset(new BYTE[list.size]);
    // Fill with a marker, so that strings left outside the buffer would show.
    std::memset(list.buffer.get(), 0xcd, list.size);
    EXPECT_EQ(GetImageEncoders(list.count, list.size, reinterpret_cast<ImageCodecInfo*>(list.buffer.get())), Ok);
    return list;
}

TEST_F(EncoderList, FiveEncodersInGdiplusOrderWithTheirIdentifiersAndNames) {
    FetchedList list = fetch();
    // Fatal, because the loop indexes the five-row table with the list's own count.
    ASSERT_EQ(list.count, 5u);
    for (UINT i = 0; i < list.count; ++i) {
        const ImageCodecInfo& r = list.records()[i];
        const ExpectedEncoder& e = expected_encoders[i];
        SCOPED_TRACE(i);
        const CLSID clsid = vcptest::codec_clsid(e.clsid_first);
        EXPECT_TRUE(r.Clsid == clsid);
        EXPECT_TRUE(r.FormatID == e.format);
        EXPECT_EQ(std::u16string(r.FormatDescription), e.description);
        EXPECT_EQ(std::u16string(r.FilenameExtension), e.extensions);
        EXPECT_EQ(std::u16string(r.MimeType), e.mime_type);
        EXPECT_EQ(r.DllName, nullptr);
        EXPECT_TRUE(r.Flags & ImageCodecFlagsEncoder);
        EXPECT_TRUE(r.Flags & ImageCodecFlagsBuiltin);
        EXPECT_EQ(r.SigCount, e.signature_count);
        EXPECT_EQ(r.SigSize, e.signature_size);
        EXPECT_EQ(std::memcmp(r.SigPattern, e.first_signature, std::strlen(e.first_signature)), 0);
        // A mask has one byte for each pattern byte, 2 * 6 = 12 for GIF, and 0xff means that every
        // bit of the signature counts.
        for (DWORD k = 0; k < r.SigCount * r.SigSize; ++k) EXPECT_EQ(r.SigMask[k], 0xff);
    }
}

TEST_F(EncoderList, EverythingTheRecordsPointToLiesInTheBufferAfterTheArray) {
    FetchedList list = fetch();
    for (UINT i = 0; i < list.count; ++i) {
        const ImageCodecInfo& r = list.records()[i];
        SCOPED_TRACE(i);
        for (const WCHAR* text : {r.CodecName, r.FormatDescription, r.FilenameExtension, r.MimeType}) {
            ASSERT_NE(text, nullptr);
            // The terminating zero must fit too: "BMP" needs (3 + 1) * 2 = 8 bytes.
            EXPECT_TRUE(list.inside(text, (std::u16string(text).size() + 1) * sizeof(WCHAR)));
        }
        EXPECT_TRUE(list.inside(r.SigPattern, r.SigCount * r.SigSize));
        EXPECT_TRUE(list.inside(r.SigMask, r.SigCount * r.SigSize));
    }
}

TEST_F(EncoderList, WrongCountOrTooSmallABufferIsRefused) {
    UINT count = 0, size = 0;
    ASSERT_EQ(GetImageEncodersSize(&count, &size), Ok);
    // The 64 spare bytes make the size + 64 claimed below true, so a call that wrongly went ahead
    // would still have that much room to write in.
    std::unique_ptr<BYTE[]> buffer(new BYTE[size + 64]);
    auto* records = reinterpret_cast<ImageCodecInfo*>(buffer.get());
    EXPECT_NE(GetImageEncoders(count - 1, size, records), Ok);
    EXPECT_NE(GetImageEncoders(count + 1, size + 64, records), Ok);
    EXPECT_NE(GetImageEncoders(count, size - 1, records), Ok);
    // Null pointers must give exactly InvalidParameter, while for the wrong numbers above any
    // failure will do.
    EXPECT_EQ(GetImageEncoders(count, size, nullptr), InvalidParameter);
    EXPECT_EQ(GetImageEncodersSize(nullptr, &size), InvalidParameter);
    EXPECT_EQ(GetImageEncodersSize(&count, nullptr), InvalidParameter);
}

// Every format read: one decoder a format, in GDI+'s order, each with a file of its format that the decoder
// list's own signature and format identifier describe, and an encoder's flag only where there is one.
struct ExpectedDecoder {
    const char* file;
    std::uint32_t clsid_first;
    const char16_t* description;
    bool encodes;
};

// Rows stand in the order of the decoder list. The first five share their identifiers with the
// encoders; ICO is the one that is only read.
const ExpectedDecoder expected_decoders[] = {
    {"bmp_24bpp_topdown.bmp", 0x557cf400, u"BMP", true}, {"jpeg_grey.jpg", 0x557cf401, u"JPEG", true},
    {"gif_single.gif", 0x557cf402, u"GIF", true},        {"tiff_3pages_strips.tif", 0x557cf405, u"TIFF", true},
    {"png_grey.png", 0x557cf406, u"PNG", true},          {"ico_png.ico", 0x557cf407, u"ICO", false},
};

TEST_F(EncoderList, EveryFormatReadHasADecoderThatDescribesItsFiles) {
    UINT count = 0, size = 0;
    ASSERT_EQ(GetImageDecodersSize(&count, &size), Ok);
    ASSERT_EQ(count, std::size(expected_decoders));
    std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
    auto* records = reinterpret_cast<ImageCodecInfo*>(buffer.get());
    ASSERT_EQ(GetImageDecoders(count, size, records), Ok);
    // Made on the buffer already filled, so the loop below also relies on a refused call leaving
    // the records alone.
    EXPECT_NE(GetImageDecoders(count, size - 1, records), Ok);
    for (UINT i = 0; i < count; ++i) {
        const ImageCodecInfo& r = records[i];
        const ExpectedDecoder& e = expected_decoders[i];
        SCOPED_TRACE(e.file);
        const CLSID clsid = vcptest::codec_clsid(e.clsid_first);
        EXPECT_TRUE(r.Clsid == clsid);
        EXPECT_EQ(std::u16string(r.FormatDescription), e.description);
        EXPECT_TRUE(r.Flags & ImageCodecFlagsDecoder);
        EXPECT_EQ((r.Flags & ImageCodecFlagsEncoder) != 0, e.encodes);

        const std::string path = vcptest::fixture(e.file);
        BYTE head[8] = {};
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        const std::size_t length = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
        bool signed_so = false;
        // Patterns lie back to back, the second of a 6-byte pair at offset 6, and one match is
        // enough. As length is at most 8, comparing it with SigSize first also keeps memcmp inside
        // head.
        for (DWORD k = 0; k < r.SigCount; ++k)
            signed_so |= length >= r.SigSize && std::memcmp(head, r.SigPattern + k * r.SigSize, r.SigSize) == 0;
        EXPECT_TRUE(signed_so);

        // Widens byte by byte, which relies on the fixture path being ASCII.
        std::u16string wide(path.begin(), path.end());
        GpBitmap* bitmap = nullptr;
        ASSERT_EQ(DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(wide.c_str()), &bitmap), Ok);
        GUID raw{};
        EXPECT_EQ(DllExports::GdipGetImageRawFormat(bitmap, &raw), Ok);
        // Ties the list to the decoder that really opened the file: both must name the same
        // format.
        EXPECT_TRUE(raw == r.FormatID);
        DllExports::GdipDisposeImage(bitmap);
    }
}

// A plain TEST without the fixture that the others use. Both pointers are valid, so the status
// can't be blamed on the arguments.
TEST(EncoderListStopped, AnswersNotInitializedWhileGdiplusIsStopped) {
    UINT count = 7, size = 7;
    EXPECT_EQ(GetImageEncodersSize(&count, &size), GdiplusNotInitialized);
}

}  // namespace
