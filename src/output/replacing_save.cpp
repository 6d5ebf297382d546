// A bitmap saved over a target through a file beside it, each failure noted as it happens.
#include "../frame/failure_record.h"
#include "file_replacement.h"

namespace Vellumcrafting {

int save_replacing(Gdiplus::Bitmap& bitmap, const WCHAR* target, const CLSID& encoder,
                   const Gdiplus::EncoderParameters* parameters) {
    FileReplacement replacement(target);
    if (replacement.status() != status_ok) {
        failure::note_system_error();
        return replacement.status();
    }
    SetLastError(0);
    const Gdiplus::Status saved = bitmap.Save(replacement.written_path(), &encoder, parameters);
    if (saved != Gdiplus::Ok) {
        failure::note_gdiplus(saved);
        return status_save_failed;
    }
    const int committed = replacement.commit();
    if (committed != status_ok) failure::note_system_error();
    return committed;
}

}  // namespace Vellumcrafting
