// save_memory: save_file's encoding with options, written into a stream over memory and copied into the
// host's file. The default options write what the plain save writes.
#include "../frame/failure_record.h"
#include "../frame/memory_stream.h"
#include "../frame/page_bitmap_info.h"
#include "page_encoding.h"

namespace Vellumcrafting {

int CVellumcraft::save_memory(CMemoryFile& file, save_mode mode) const {
    return save_memory(file, mode, save_options{});
}

int CVellumcraft::save_memory(CMemoryFile& file, save_mode mode, const save_options& options) const {
    const PageRows rows{DIB_header, image_DIB ? page_pixels(image_DIB) : nullptr, image_resolution};
    SetLastError(0);
    return failure::settle(encode_page(
        image_DIB ? &rows : nullptr, mode, options, &find_encoder,
        [&file](Gdiplus::Bitmap& bitmap, const CLSID& encoder, const Gdiplus::EncoderParameters* parameters) {
            MemoryStream stream;
            const int opened = stream.open_empty();
            if (opened != status_ok) return opened;
            const Gdiplus::Status saved = bitmap.Save(stream.get(), &encoder, parameters);
            if (saved != Gdiplus::Ok) {
                failure::note_gdiplus(saved);
                return status_save_failed;
            }
            return stream.copy_to(file);
        }));
}

}  // namespace Vellumcrafting
