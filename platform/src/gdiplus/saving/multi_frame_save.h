// Saves of many frames: GdipSaveImageToFile with EncoderSaveFlag MultiFrame and the TIFF encoder writes
// the image as the first page of a file that stays open, held by the image; GdipSaveAddImage adds pages to
// it; GdipSaveAdd with EncoderValueFlush completes it, and only then does the file replace the target. An
// image disposed of before that leaves the target as it was.
#pragma once

#include <memory>
#include <string>

#include "../../codecs/tiff/tiff_document.h"
#include "replacing_file.h"

namespace vcplatform {

class BitmapObject;

class MultiFrameSave {
public:
    explicit MultiFrameSave(std::string target) : file_(std::move(target)) {}
    Gdiplus::Status open();
    Gdiplus::Status add(BitmapObject& page, const EncodeSettings& settings);
    Gdiplus::Status finish();

private:
    ReplacingFile file_;
    std::unique_ptr<TiffDocument> document_;
};

// The EncoderSaveFlag value among the parameters, or -1 when there is none.
long save_flag(const Gdiplus::EncoderParameters* parameters);

// Whether the class identifier is the TIFF encoder's, the only one that writes many frames.
bool writes_many_frames(const CLSID& encoder);

// Starts a save of many frames into the named file, with the image as its first page.
Gdiplus::Status begin_multi_frame_save(BitmapObject& image, std::string path, const EncodeSettings& settings);

}  // namespace vcplatform
