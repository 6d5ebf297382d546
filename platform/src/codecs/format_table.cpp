// The rows of the format table.
#include "format_table.h"

#include <cstring>

#include "bmp/bmp_codec.h"
#include "gif/gif_codec.h"
#include "ico/ico_codec.h"
#include "jpeg/jpeg_codec.h"
#include "png/png_codec.h"
#include "tiff/tiff_codec.h"

namespace vcplatform::codecs {
namespace {

bool starts_with(const BYTE* data, std::size_t length, const char* signature, std::size_t signature_length) {
    return length >= signature_length && std::memcmp(data, signature, signature_length) == 0;
}

bool is_png(const BYTE* head, std::size_t length) { return starts_with(head, length, "\x89PNG\r\n\x1a\n", 8); }
bool is_jpeg(const BYTE* head, std::size_t length) { return starts_with(head, length, "\xff\xd8\xff", 3); }
bool is_gif(const BYTE* head, std::size_t length) {
    return starts_with(head, length, "GIF87a", 6) || starts_with(head, length, "GIF89a", 6);
}
// Classic TIFF and BigTIFF, in either byte order.
bool is_tiff(const BYTE* head, std::size_t length) {
    return starts_with(head, length, "II*\0", 4) || starts_with(head, length, "MM\0*", 4) ||
           starts_with(head, length, "II+\0", 4) || starts_with(head, length, "MM\0+", 4);
}
bool is_bmp(const BYTE* head, std::size_t length) { return starts_with(head, length, "BM", 2); }
// An icon directory: reserved 0, type 1, at least one entry.
bool is_ico(const BYTE* head, std::size_t length) {
    return starts_with(head, length, "\0\0\1\0", 4) && length >= 6 && (head[4] | head[5]) != 0;
}

// The formats of one frame decode it whatever frame is asked for: the caller checks the index first.
template <Outcome (*decode)(ImageFile&, Picture&)>
Outcome only_frame(ImageFile& file, Picture& picture, UINT frame) {
    return frame == 0 ? decode(file, picture) : Outcome::invalid_parameter;
}

constexpr CLSID builtin_codec(std::uint32_t first) {
    return CLSID{first, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
}
constexpr GUID raw_format(std::uint32_t first) {
    return GUID{first, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
}

const BYTE bmp_signature[] = {'B', 'M'};
const BYTE jpeg_signature[] = {0xff, 0xd8};
const BYTE gif_signature[] = {'G', 'I', 'F', '8', '9', 'a', 'G', 'I', 'F', '8', '7', 'a'};
const BYTE tiff_signature[] = {'I', 'I', 0x2a, 0x00, 'M', 'M', 0x00, 0x2a};
const BYTE png_signature[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
const BYTE ico_signature[] = {0x00, 0x00, 0x01, 0x00};

const FileFormat rows[] = {
    {"BMP",
     raw_format(0xb96b3cab),
     builtin_codec(0x557cf400),
     u"Built-in BMP Codec",
     u"BMP",
     u"*.BMP;*.DIB;*.RLE",
     u"image/bmp",
     {bmp_signature, 1, 2},
     is_bmp,
     only_frame<decode_bmp>,
     nullptr,
     encode_bmp,
     FrameKind::page,  // its frames follow one another by
     false,            // a file may hold several
     false,            // saved several to a file
     takes_nothing,    // encoder parameters honoured
     nullptr},         // the writer of files of many pages
    {"JPEG",
     raw_format(0xb96b3cae),
     builtin_codec(0x557cf401),
     u"Built-in JPEG Codec",
     u"JPEG",
     u"*.JPG;*.JPEG;*.JPE;*.JFIF",
     u"image/jpeg",
     {jpeg_signature, 1, 2},
     is_jpeg,
     only_frame<decode_jpeg>,
     nullptr,
     encode_jpeg,
     FrameKind::page,  // its frames follow one another by
     false,            // a file may hold several
     false,            // saved several to a file
     takes_quality,    // encoder parameters honoured
     nullptr},         // the writer of files of many pages
    {"GIF",
     raw_format(0xb96b3cb0),
     builtin_codec(0x557cf402),
     u"Built-in GIF Codec",
     u"GIF",
     u"*.GIF",
     u"image/gif",
     {gif_signature, 2, 6},
     is_gif,
     decode_gif_frame,
     nullptr,
     encode_gif,
     FrameKind::time,  // its frames follow one another by
     true,             // a file may hold several
     false,            // saved several to a file
     takes_nothing,    // encoder parameters honoured
     nullptr},         // the writer of files of many pages
    {"TIFF",
     raw_format(0xb96b3cb1),
     builtin_codec(0x557cf405),
     u"Built-in TIFF Codec",
     u"TIFF",
     u"*.TIF;*.TIFF",
     u"image/tiff",
     {tiff_signature, 2, 4},
     is_tiff,
     decode_tiff_page,
     open_tiff_first_page,
     encode_tiff,
     FrameKind::page,                  // its frames follow one another by
     true,                             // a file may hold several
     true,                             // saved several to a file
     takes_compression | takes_depth,  // encoder parameters honoured
     open_tiff_document},              // the writer of files of many pages
    {"PNG",
     raw_format(0xb96b3caf),
     builtin_codec(0x557cf406),
     u"Built-in PNG Codec",
     u"PNG",
     u"*.PNG",
     u"image/png",
     {png_signature, 1, 8},
     is_png,
     only_frame<decode_png>,
     nullptr,
     encode_png,
     FrameKind::page,  // its frames follow one another by
     false,            // a file may hold several
     false,            // saved several to a file
     takes_nothing,    // encoder parameters honoured
     nullptr},         // the writer of files of many pages
    {"ICO",
     raw_format(0xb96b3cb5),
     builtin_codec(0x557cf407),
     u"Built-in ICO Codec",
     u"ICO",
     u"*.ICO",
     u"image/x-icon",
     {ico_signature, 1, 4},
     is_ico,
     decode_ico_frame,
     nullptr,
     nullptr,
     FrameKind::page,  // its frames follow one another by
     true,             // a file may hold several
     false,            // saved several to a file
     takes_nothing,    // encoder parameters honoured
     nullptr},         // the writer of files of many pages
};

}  // namespace

FormatRows file_formats() { return {rows, sizeof rows / sizeof rows[0]}; }

const FileFormat* format_of_head(const BYTE* head, std::size_t length) {
    for (const FileFormat& format : file_formats())
        if (format.recognises(head, length)) return &format;
    return nullptr;
}

const FileFormat* format_of_clsid(const CLSID& clsid) {
    for (const FileFormat& format : file_formats())
        if (format.clsid == clsid) return &format;
    return nullptr;
}

}  // namespace vcplatform::codecs
