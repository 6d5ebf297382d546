#include "reduced_draw.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace vcplatform {

std::unique_ptr<BitmapObject> reduced_for_draw(Gdiplus::GpImage* image, INT width, INT height) {
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !bitmap->facts_only || bitmap->place() != PixelPlace::with_source || !bitmap->source())
        return nullptr;
    // The size drawn, in the stored pixels' own axes: a pending quarter turn exchanges them.
    UINT across = static_cast<UINT>(std::abs(width)), down = static_cast<UINT>(std::abs(height));
    if (static_cast<int>(bitmap->pending_turn()) & 1) std::swap(across, down);
    if (across == 0 || down == 0 || 2 * std::uint64_t(across) > bitmap->width ||
        2 * std::uint64_t(down) > bitmap->height)
        return nullptr;
    try {
        auto reduced = std::make_unique<BitmapObject>();
        if (bitmap->source()->decode_reduced(bitmap->frame(), across, down, *reduced) != Outcome::ok) return nullptr;
        reduced->record_turn(bitmap->pending_turn());
        // The decoder's section pixels are drawn from as they are; only a turn wants them in the picture's
        // format first.
        if (reduced->turn_pending() && reduced->settle() != Outcome::ok) return nullptr;
        return reduced;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace vcplatform
