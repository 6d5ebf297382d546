// A TIFF of many pages written one page at a time into an open, empty file, each page's directory written
// as soon as the page is. A page still as it was decoded from a TIFF (not drawn on, turned or given another
// resolution) is copied from its file as it is encoded there: its strips or tiles byte for byte, its
// compression, resolution and the other tags that describe it. Any other page is encoded from its pixels
// as the single-page encoder does.
#pragma once

#include <tiffio.h>

#include <memory>

#include "../../raster/picture.h"
#include "tiff_file_writer.h"
#include "tiff_strips.h"

namespace vcplatform {

class TiffDocument {
public:
    // Writes into a file that stays the caller's. Check ready().
    explicit TiffDocument(int fd);
    ~TiffDocument();
    TiffDocument(const TiffDocument&) = delete;
    TiffDocument& operator=(const TiffDocument&) = delete;

    bool ready() const { return tiff_ != nullptr; }

    // Whether add() copies the page from its file: a TIFF frame still as decoded.
    static bool copies(const Picture& page);
    // Adds the page after those added before. A page that is not copied must have its pixels settled.
    // On failure the document is unusable: the caller abandons the file.
    Gdiplus::Status add(const Picture& page);
    // Completes the file: OK when every write reached it.
    Gdiplus::Status finish();

private:
    Gdiplus::Status copy(const Picture& page);

    std::unique_ptr<TIFFOpenOptions, TiffOptionsDeleter> options_;
    TiffFileWriter file_;
    TIFF* tiff_ = nullptr;
};

}  // namespace vcplatform
