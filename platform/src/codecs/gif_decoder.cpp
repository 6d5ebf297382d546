// GIF through giflib's record interface: the first frame is decoded a line at a time and composed onto a
// transparent canvas of the logical screen (32bppARGB); the frames after it are counted, their compressed
// data skipped undecoded. Memory stays that of one frame however many follow.
#include <gif_lib.h>

#include <vector>

#include "decoders.h"

namespace vcplatform::codecs {
namespace {

using Gdiplus::Status;

int read_data(GifFileType* gif, GifByteType* out, int length) {
    if (length <= 0) return 0;
    return static_cast<int>(static_cast<ImageFile*>(gif->UserData)->read(out, static_cast<std::size_t>(length)));
}

struct GifHandle {
    GifFileType* gif = nullptr;
    ~GifHandle() {
        if (gif) {
            int ignored = 0;
            DGifCloseFile(gif, &ignored);
        }
    }
};

class GifReader {
public:
    GifReader(ImageFile& file, GifFileType* gif, BitmapObject& bitmap) : file_(file), gif_(gif), bitmap_(bitmap) {}

    // Walks the records in file order. Composing and skipping a frame must both read its data to
    // the end, so that the next DGifGetRecordType starts on a record. An error in a later record
    // fails the whole decoding, even with the first frame already drawn.
    Status run() {
        if (gif_->SWidth <= 0 || gif_->SHeight <= 0) return Gdiplus::GenericError;
        UINT frames = 0;
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return failure();
            if (type == TERMINATE_RECORD_TYPE) break;
            if (type == EXTENSION_RECORD_TYPE) {
                if (!read_extension()) return failure();
                continue;
            }
            if (type != IMAGE_DESC_RECORD_TYPE) return Gdiplus::GenericError;
            if (DGifGetImageDesc(gif_) == GIF_ERROR) return failure();
            forget_saved_images();
            Status status = frames == 0 ? compose_first_frame() : skip_frame();
            if (status != Gdiplus::Ok) return status;
            // Saturates instead of wrapping to 0, which would make a later frame pass for the
            // first one.
            if (frames < 0xffffffffu) ++frames;
            // A graphics control block holds for the next image alone.
            transparent_ = NO_TRANSPARENT_COLOR;
        }
        if (frames == 0) return Gdiplus::GenericError;
        bitmap_.dimensions = {{Gdiplus::FrameDimensionTime, frames}};
        return Gdiplus::Ok;
    }

private:
    Status failure() const {
        // Asked first, because giflib sees an I/O error only as a short count from read_data and
        // can't tell it from a truncated file.
        if (file_.io_failed()) return Gdiplus::Win32Error;
        return gif_->Error == D_GIF_ERR_NOT_ENOUGH_MEM ? Gdiplus::OutOfMemory : Gdiplus::GenericError;
    }

    // giflib keeps a record of every image descriptor it reads; dropping them keeps counting in constant
    // memory.
    void forget_saved_images() {
        GifFreeSavedImages(gif_);
        // giflib uses ImageCount as the index of its next record, so it has to go back to 0
        // together with the freed array.
        gif_->ImageCount = 0;
    }

    bool read_extension() {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) return false;
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
            GraphicsControlBlock control;
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent_ = control.TransparentColor;
        }
        // The sub-blocks have to be read until giflib answers null, also for extensions that are
        // ignored, or the next record would be sought inside this one.
        while (block) {
            if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) return false;
        }
        return true;
    }

    Status skip_frame() {
        int code_size = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif_, &code_size, &block) == GIF_ERROR) return failure();
        while (block) {
            if (DGifGetCodeNext(gif_, &block) == GIF_ERROR) return failure();
        }
        return Gdiplus::Ok;
    }

    Status compose_first_frame() {
        Status allocated =
            bitmap_.allocate(static_cast<UINT>(gif_->SWidth), static_cast<UINT>(gif_->SHeight), PixelFormat32bppARGB);
        if (allocated != Gdiplus::Ok) return allocated;
        const GifImageDesc& frame = gif_->Image;
        // An empty frame leaves the canvas as allocated, yet its data still has to be passed over
        // for run to go on.
        if (frame.Width <= 0 || frame.Height <= 0) return skip_frame();
        const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif_->SColorMap;
        if (!map) return Gdiplus::GenericError;
        std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
        // Interlaced frames store rows 0, 8, 16...; then 4, 12...; then 2, 6...; then 1, 3...
        static const int first_row[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        const int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = frame.Interlace ? first_row[pass] : 0, stride = frame.Interlace ? step[pass] : 1;
            // Lines arrive in storage order, so y must follow the passes. An interlaced height of
            // 10 gives rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: 10 lines, each row once.
            for (int y = start; y < frame.Height; y += stride) {
                if (DGifGetLine(gif_, line.data(), frame.Width) == GIF_ERROR) return failure();
                put_line(frame, *map, y, line.data());
            }
        }
        return Gdiplus::Ok;
    }

    // Clips the frame to the canvas: with a screen 100 wide, Left 90 and Width 20, x from 0 to 9
    // can be stored and x = 10 ends the row. Lines below the canvas are dropped here, but the
    // caller still decodes them to keep giflib in step.
    void put_line(const GifImageDesc& frame, const ColorMapObject& map, int y, const GifPixelType* line) {
        const long long canvas_y = static_cast<long long>(frame.Top) + y;
        if (canvas_y >= gif_->SHeight) return;
        auto* row = reinterpret_cast<Gdiplus::ARGB*>(bitmap_.row(static_cast<UINT>(canvas_y)));
        for (int x = 0; x < frame.Width; ++x) {
            const long long canvas_x = static_cast<long long>(frame.Left) + x;
            if (canvas_x >= gif_->SWidth) break;
            const int index = line[x];
            // Tested before the map's size, so a transparent index beyond the map still leaves the
            // canvas pixel alone; any other index beyond it becomes opaque black.
            if (index == transparent_) continue;
            Gdiplus::ARGB colour = 0xff000000u;
            if (index < map.ColorCount) {
                const GifColorType& c = map.Colors[index];
                colour |= (unsigned(c.Red) << 16) | (unsigned(c.Green) << 8) | c.Blue;
            }
            row[canvas_x] = colour;
        }
    }

    ImageFile& file_;
    GifFileType* gif_;
    BitmapObject& bitmap_;
    int transparent_ = NO_TRANSPARENT_COLOR;
};

}  // namespace

Status decode_gif(ImageFile& file, BitmapObject& bitmap) {
    int error = 0;
    GifHandle handle;
    // DGifOpen already reads the header and screen descriptor through read_data, so it can fail on
    // I/O as well as on bad data.
    handle.gif = DGifOpen(&file, read_data, &error);
    if (!handle.gif) {
        if (file.io_failed()) return Gdiplus::Win32Error;
        return error == D_GIF_ERR_NOT_ENOUGH_MEM ? Gdiplus::OutOfMemory : Gdiplus::GenericError;
    }
    Status status = GifReader(file, handle.gif, bitmap).run();
    if (status != Gdiplus::Ok) return status;
    bitmap.raw_format = Gdiplus::ImageFormatGIF;
    return Gdiplus::Ok;
}

}  // namespace vcplatform::codecs
