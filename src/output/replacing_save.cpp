// A bitmap saved over a target through a file beside it, each failure noted as it happens.
#include "../frame/failure_record.h"
#include "file_replacement.h"

namespace Vellumcrafting {

int save_replacing(Gdiplus::Bitmap& bitmap, const WCHAR* target, const CLSID& encoder,
                   const Gdiplus::EncoderParameters* parameters) {
    return write_replacing(target, [&](const WCHAR* path) {
        SetLastError(0);
        const Gdiplus::Status saved = bitmap.Save(path, &encoder, parameters);
        if (saved == Gdiplus::Ok) return status_ok;
        failure::note_gdiplus(saved);
        return status_save_failed;
    });
}

}  // namespace Vellumcrafting
