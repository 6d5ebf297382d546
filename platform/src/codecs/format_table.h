// The file formats the stand-in reads and writes, one row each: how a file of the format is recognised, how
// GDI+ lists its codec (class identifier, names, extensions, MIME type, signature), its decoder and encoder,
// and what it can do. Sniffing, the codec lists, decoding, page listing and saving all read this table;
// adding a format is adding a folder of its own beside the others and a row here.
#pragma once

#include <cstddef>

#include "../raster/picture.h"
#include "common/encoders.h"
#include "common/image_file.h"

namespace vcplatform::codecs {

// Frame `frame` (from 0) of the open file, read from its start. invalid_parameter when there is no such frame.
using FrameDecoder = Outcome (*)(ImageFile& file, Picture& picture, UINT frame);
// The first frame as the bitmap is first made from the file, where the format may leave its pixels to be
// decoded when first read.
using FirstFrameOpener = Outcome (*)(ImageFile& file, Picture& picture);
// The whole picture, with the settings asked for (the format's defaults for the rest) and the picture's
// resolution, into an open, empty, seekable file, which stays the caller's.
using Encoder = Outcome (*)(const Picture& picture, int fd, const EncodeSettings& settings);

// The first bytes of the format's files as the codec lists give them: `count` patterns of `size` bytes.
struct CodecSignature {
    const BYTE* patterns;
    DWORD count;
    DWORD size;
};

struct FileFormat {
    const char* name;
    GUID format_id;  // the raw format of a picture decoded from such a file
    CLSID clsid;     // the built-in codec's, for its encoder and its decoder alike
    const WCHAR* codec_name;
    const WCHAR* description;
    const WCHAR* extensions;
    const WCHAR* mime_type;
    CodecSignature signature;

    // Whether `length` bytes from the start of a file make it one of this format.
    bool (*recognises)(const BYTE* head, std::size_t length);
    FrameDecoder decode;
    FirstFrameOpener open_first;  // null: decode frame 0
    Encoder encode;               // null: read only

    // What it can do.
    FrameKind frame_kind;              // what its frames follow one another by
    bool several_frames;               // a file may hold more than one frame
    bool saves_several_frames;         // its encoder writes several frames into one file
    unsigned takes;                    // the encoder parameters its encoder honours (EncoderTakes)
    PageDocumentOpener open_document;  // the writer of files of many pages, where saves_several_frames
};

// Every row, in the order GDI+ lists its built-in codecs.
struct FormatRows {
    const FileFormat* first;
    std::size_t count;
    const FileFormat* begin() const { return first; }
    const FileFormat* end() const { return first + count; }
};
FormatRows file_formats();

// The bytes read from a file's start to recognise its format.
constexpr std::size_t recognition_bytes = 8;

// The format of a file that starts with these bytes, never by its name; null when none.
const FileFormat* format_of_head(const BYTE* head, std::size_t length);
// The format whose codec has this class identifier; null when none.
const FileFormat* format_of_clsid(const CLSID& clsid);

}  // namespace vcplatform::codecs
