// GIF through giflib's record interface: the chosen frame is composed onto a transparent canvas of the
// logical screen (32bppARGB) as a viewer shows it, every frame before it drawn a line at a time and then
// disposed of as its graphic control block asks (left in place, cleared to transparent, or restored to
// what was under it). The frames after it are counted, their compressed data skipped undecoded. Memory
// stays that of the canvas, and of one frame's area for a frame to be restored, however many frames follow.
// The first walk through a file remembers where each frame begins, and every decode the screen its frame
// leaves for the next (page_index.h): the next frame of the same file is drawn over that screen, read from
// where it begins, with nothing after it read.
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "../common/page_index.h"
#include "gif_codec.h"

namespace vcplatform::codecs {
namespace {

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

// The part of a frame's rectangle that lies on the logical screen, right and bottom exclusive.
struct ScreenBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

class GifReader {
public:
    GifReader(ImageFile& file, GifFileType* gif, Picture& bitmap, UINT wanted)
        : file_(file), gif_(gif), bitmap_(bitmap), wanted_(wanted) {}

    // A picture opened for its facts walks the records with every frame's data skipped (or knows their
    // number from an earlier walk): every frame shows the logical screen, so the facts are the screen's.
    Outcome run() {
        if (gif_->SWidth <= 0 || gif_->SHeight <= 0) return Outcome::generic_error;
        const bool facts = bitmap_.facts_only;
        UINT frames = 0;
        GifFrames known;
        if (facts && known_gif_frame_count(file_, frames)) return facts_of(frames);
        const bool indexed = !facts && known_gif_frames(file_, wanted_, known);
        if (indexed && wanted_ >= known.starts.size()) return Outcome::invalid_parameter;
        keep_screen_ = std::uint64_t(gif_->SWidth) * gif_->SHeight * 4 <= largest_kept_screen;
        if (indexed && !known.screen.empty()) {
            Outcome resumed = resume(known);
            if (resumed != Outcome::ok) return resumed;
            frames = known.disposed + 1;
        }
        std::vector<std::uint64_t> starts;
        bool at_frame_start = true;
        for (;;) {
            if (indexed && frames > wanted_) break;
            if (!indexed && at_frame_start && starts.size() < most_indexed_frames) starts.push_back(file_.position());
            at_frame_start = false;
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return failure();
            if (type == TERMINATE_RECORD_TYPE) break;
            if (type == EXTENSION_RECORD_TYPE) {
                if (!read_extension()) return failure();
                continue;
            }
            if (type != IMAGE_DESC_RECORD_TYPE) return Outcome::generic_error;
            if (DGifGetImageDesc(gif_) == GIF_ERROR) return failure();
            forget_saved_images();
            Outcome status = !facts && frames <= wanted_ ? compose_frame(frames == wanted_) : skip_frame();
            if (status != Outcome::ok) return status;
            if (frames < 0xffffffffu) ++frames;
            transparent_ = NO_TRANSPARENT_COLOR;
            disposal_ = DISPOSAL_UNSPECIFIED;
            at_frame_start = true;
        }
        if (indexed) {
            frames = static_cast<UINT>(known.starts.size());
        } else {
            if (frames == 0) return Outcome::generic_error;
            if (wanted_ >= frames) return Outcome::invalid_parameter;
            starts.resize(std::min<std::size_t>(starts.size(), frames));
        }
        bitmap_.dimensions = {{FrameKind::time, frames}};
        // A file of more frames than the index holds is walked whole every time. The first frame, which every
        // opening of the file decodes before another is chosen, leaves the screen of a later one kept.
        if ((indexed && wanted_ > 0) || (!indexed && starts.size() == frames)) {
            GifFrames learnt;
            learnt.starts = indexed ? std::move(known.starts) : std::move(starts);
            learnt.disposed = wanted_;
            learnt.screen = std::move(screen_);
            remember_gif_frames(file_, std::move(learnt));
        }
        return facts ? facts_of(frames) : Outcome::ok;
    }

private:
    Outcome facts_of(UINT frames) {
        if (wanted_ >= frames) return Outcome::invalid_parameter;
        bitmap_.dimensions = {{FrameKind::time, frames}};
        return bitmap_.allocate(static_cast<UINT>(gif_->SWidth), static_cast<UINT>(gif_->SHeight), format_32bpp_argb);
    }

    // Screens above this size are not kept between decodes.
    static constexpr std::uint64_t largest_kept_screen = std::uint64_t(16) << 20;
    // Nor are the starts of more frames than this.
    static constexpr std::size_t most_indexed_frames = std::size_t(1) << 20;

    // Takes up the screen a decode of the same file left after frame `known.disposed`, to draw the next
    // frame over it from where that frame begins.
    Outcome resume(const GifFrames& known) {
        Outcome allocated =
            bitmap_.allocate(static_cast<UINT>(gif_->SWidth), static_cast<UINT>(gif_->SHeight), format_32bpp_argb);
        if (allocated != Outcome::ok) return allocated;
        if (known.screen.size() != canvas_bytes() || known.disposed + 1 >= known.starts.size())
            return Outcome::generic_error;
        std::memcpy(bitmap_.row(0), known.screen.data(), known.screen.size());
        file_.seek(known.starts[known.disposed + 1]);
        return Outcome::ok;
    }

    std::size_t canvas_bytes() const { return static_cast<std::size_t>(bitmap_.row_stride()) * bitmap_.height; }

    // The screen the shown frame leaves for the next one: the canvas as shown, then disposed of. Under a
    // frame to be restored lies what `saved_` holds.
    void keep_screen(const ScreenBox& box, int disposal) {
        try {
            screen_.assign(bitmap_.row(0), bitmap_.row(0) + canvas_bytes());
        } catch (const std::bad_alloc&) {
            screen_.clear();  // the next decode starts from the first frame instead
            return;
        }
        if (disposal == DISPOSE_BACKGROUND) clear_area(screen_.data(), box);
        if (disposal == DISPOSE_PREVIOUS) restore_area(screen_.data(), box);
    }

    Outcome failure() const {
        if (file_.io_failed()) return Outcome::win32_error;
        return gif_->Error == D_GIF_ERR_NOT_ENOUGH_MEM ? Outcome::out_of_memory : Outcome::generic_error;
    }

    // giflib keeps a record of every image descriptor it reads; dropping them keeps counting in constant
    // memory.
    void forget_saved_images() {
        GifFreeSavedImages(gif_);
        gif_->ImageCount = 0;
    }

    bool read_extension() {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) return false;
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
            GraphicsControlBlock control;
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                transparent_ = control.TransparentColor;
                disposal_ = control.DisposalMode;
            }
        }
        while (block) {
            if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) return false;
        }
        return true;
    }

    Outcome skip_frame() {
        int code_size = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif_, &code_size, &block) == GIF_ERROR) return failure();
        while (block) {
            if (DGifGetCodeNext(gif_, &block) == GIF_ERROR) return failure();
        }
        return Outcome::ok;
    }

    ScreenBox screen_box(const GifImageDesc& frame) const {
        auto clamp = [](long long v, int high) { return static_cast<int>(v < 0 ? 0 : v > high ? high : v); };
        ScreenBox box;
        box.left = clamp(frame.Left, gif_->SWidth);
        box.top = clamp(frame.Top, gif_->SHeight);
        box.right = clamp(static_cast<long long>(frame.Left) + frame.Width, gif_->SWidth);
        box.bottom = clamp(static_cast<long long>(frame.Top) + frame.Height, gif_->SHeight);
        return box;
    }

    // Draws one frame. A frame shown is drawn as it is; an earlier one is then disposed of, so that the
    // canvas is what the next frame is drawn over. A frame shown after the first must lie on the screen.
    Outcome compose_frame(bool shown) {
        // The canvas is made with the first frame, so that a file with none asks for no memory.
        if (!bitmap_.has_pixels()) {
            Outcome allocated =
                bitmap_.allocate(static_cast<UINT>(gif_->SWidth), static_cast<UINT>(gif_->SHeight), format_32bpp_argb);
            if (allocated != Outcome::ok) return allocated;
        }
        const GifImageDesc& frame = gif_->Image;
        const ScreenBox box = screen_box(frame);
        if (frame.Width <= 0 || frame.Height <= 0) return shown && wanted_ > 0 ? Outcome::generic_error : skip_frame();
        if (shown && wanted_ > 0 && box.empty()) return Outcome::generic_error;
        const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif_->SColorMap;
        if (!map) return Outcome::generic_error;
        const int disposal = disposal_;
        if ((!shown || keep_screen_) && disposal == DISPOSE_PREVIOUS) save_area(box);
        std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
        // Interlaced frames store rows 0, 8, 16...; then 4, 12...; then 2, 6...; then 1, 3...
        static const int first_row[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        const int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = frame.Interlace ? first_row[pass] : 0, stride = frame.Interlace ? step[pass] : 1;
            for (int y = start; y < frame.Height; y += stride) {
                if (DGifGetLine(gif_, line.data(), frame.Width) == GIF_ERROR) return failure();
                put_line(frame, *map, y, line.data());
            }
        }
        if (shown) {
            if (keep_screen_) keep_screen(box, disposal);
            return Outcome::ok;
        }
        if (disposal == DISPOSE_BACKGROUND) clear_area(bitmap_.row(0), box);
        if (disposal == DISPOSE_PREVIOUS) restore_area(bitmap_.row(0), box);
        return Outcome::ok;
    }

    std::size_t area_row_bytes(const ScreenBox& box) const {
        return static_cast<std::size_t>(box.right - box.left) * sizeof(ARGB);
    }

    void save_area(const ScreenBox& box) {
        saved_.clear();
        if (box.empty()) return;
        const std::size_t row_bytes = area_row_bytes(box);
        saved_.resize(row_bytes * static_cast<std::size_t>(box.bottom - box.top));
        for (int y = box.top; y < box.bottom; ++y)
            std::memcpy(&saved_[row_bytes * static_cast<std::size_t>(y - box.top)], area_row(bitmap_.row(0), box, y),
                        row_bytes);
    }

    // The area put back from `saved_` into a screen of the canvas's layout starting at `screen`.
    void restore_area(BYTE* screen, const ScreenBox& box) {
        if (box.empty()) return;
        const std::size_t row_bytes = area_row_bytes(box);
        for (int y = box.top; y < box.bottom; ++y)
            std::memcpy(area_row(screen, box, y), &saved_[row_bytes * static_cast<std::size_t>(y - box.top)],
                        row_bytes);
    }

    void clear_area(BYTE* screen, const ScreenBox& box) {
        if (box.empty()) return;
        for (int y = box.top; y < box.bottom; ++y) std::memset(area_row(screen, box, y), 0, area_row_bytes(box));
    }

    BYTE* area_row(BYTE* screen, const ScreenBox& box, int y) const {
        return screen + static_cast<std::ptrdiff_t>(y) * bitmap_.row_stride() +
               static_cast<std::size_t>(box.left) * sizeof(ARGB);
    }

    void put_line(const GifImageDesc& frame, const ColorMapObject& map, int y, const GifPixelType* line) {
        const long long canvas_y = static_cast<long long>(frame.Top) + y;
        if (canvas_y >= gif_->SHeight) return;
        auto* row = reinterpret_cast<ARGB*>(bitmap_.row(static_cast<UINT>(canvas_y)));
        for (int x = 0; x < frame.Width; ++x) {
            const long long canvas_x = static_cast<long long>(frame.Left) + x;
            if (canvas_x >= gif_->SWidth) break;
            const int index = line[x];
            if (index == transparent_) continue;
            ARGB colour = 0xff000000u;
            if (index < map.ColorCount) {
                const GifColorType& c = map.Colors[index];
                colour |= (unsigned(c.Red) << 16) | (unsigned(c.Green) << 8) | c.Blue;
            }
            row[canvas_x] = colour;
        }
    }

    ImageFile& file_;
    GifFileType* gif_;
    Picture& bitmap_;
    const UINT wanted_;
    int transparent_ = NO_TRANSPARENT_COLOR;
    int disposal_ = DISPOSAL_UNSPECIFIED;
    std::vector<BYTE> saved_;  // what lay under a frame to be restored
    bool keep_screen_ = false;
    std::vector<BYTE> screen_;  // the screen the shown frame leaves, once kept
};

}  // namespace

Outcome decode_gif_frame(ImageFile& file, Picture& bitmap, UINT frame) {
    int error = 0;
    GifHandle handle;
    handle.gif = DGifOpen(&file, read_data, &error);
    if (!handle.gif) {
        if (file.io_failed()) return Outcome::win32_error;
        return error == D_GIF_ERR_NOT_ENOUGH_MEM ? Outcome::out_of_memory : Outcome::generic_error;
    }
    return GifReader(file, handle.gif, bitmap, frame).run();
}

}  // namespace vcplatform::codecs
