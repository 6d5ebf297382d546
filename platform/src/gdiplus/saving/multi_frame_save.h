// Saves of many frames: GdipSaveImageToFile with EncoderSaveFlag MultiFrame and the TIFF encoder writes
// the image as the first page of a file that stays open, held by the image; GdipSaveAddImage adds pages to
// it; GdipSaveAdd with EncoderValueFlush completes it, and only then does the file replace the target. An
// image disposed of before that leaves the target as it was.
#pragma once

#include <memory>
#include <string>

#include "../../codecs/format_table.h"
#include "../bitmaps/bitmap_object.h"
#include "replacing_file.h"

namespace vcplatform {

class MultiFrameSave final : public FrameSaveSession {
public:
    explicit MultiFrameSave(std::string target) : file_(std::move(target)) {}
    // Opens the file and the format's writer of many pages.
    Gdiplus::Status open(const codecs::FileFormat& format);
    Gdiplus::Status add(BitmapObject& page, const EncodeSettings& settings);
    Gdiplus::Status finish();

private:
    ReplacingFile file_;
    std::unique_ptr<PageDocument> document_;
};

// The format whose encoder writes many frames into one file under this class identifier (TIFF), or null.
const codecs::FileFormat* many_frames_format(const CLSID& encoder);

// Starts a save of many frames into the named file, with the image as its first page.
Gdiplus::Status begin_multi_frame_save(BitmapObject& image, std::string path, const codecs::FileFormat& format,
                                       const EncodeSettings& settings);

}  // namespace vcplatform
