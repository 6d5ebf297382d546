// A TIFF of many pages written one page at a time into an open, empty file, each page's directory written
// as soon as the page is. A page still as it was decoded from a TIFF (not drawn on, turned or given another
// resolution) is copied from its file as it is encoded there: its strips or tiles byte for byte, its
// compression, resolution and the other tags that describe it, unless the settings ask for another
// compression or depth. Any other page is encoded from its pixels as the single-page encoder does.
#pragma once

#include <tiffio.h>

#include <memory>

#include "../../raster/picture.h"
#include "../common/encoders.h"
#include "tiff_file_writer.h"
#include "tiff_strips.h"

namespace vcplatform {

class TiffDocument final : public PageDocument {
public:
    // Writes into a file that stays the caller's. Check ready().
    explicit TiffDocument(int fd);
    ~TiffDocument() override;
    TiffDocument(const TiffDocument&) = delete;
    TiffDocument& operator=(const TiffDocument&) = delete;

    bool ready() const { return tiff_ != nullptr; }

    // Adds the page after those added before, with the settings of its save; its pixels are settled (and
    // so decoded) only when it is not copied. On failure the document is unusable: the caller abandons the
    // file.
    Outcome add(Picture& page, const EncodeSettings& settings) override;
    // Completes the file: OK when every write reached it.
    Outcome finish() override;

private:
    // Copies a TIFF frame still as decoded, where its compression and depth are what the settings ask
    // for: `copied` tells whether it was.
    Outcome copy(const Picture& page, const EncodeSettings& settings, bool& copied);

    std::unique_ptr<TIFFOpenOptions, TiffOptionsDeleter> options_;
    TiffFileWriter file_;
    TIFF* tiff_ = nullptr;
};

}  // namespace vcplatform
