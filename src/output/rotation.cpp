// Rotation by quarter turns: the clockwise turn-and-flip of that many quarters (see rotate_flip_page), whose
// turned page becomes a new block of the object's own.
#include "../frame/failure_record.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {

int CVellumcraft::rotate_multiple_90(UINT quarter_turns) {
    static const Gdiplus::RotateFlipType clockwise[] = {Gdiplus::RotateNoneFlipNone, Gdiplus::Rotate90FlipNone,
                                                        Gdiplus::Rotate180FlipNone, Gdiplus::Rotate270FlipNone};
    const UINT turns = quarter_turns % 4;
    if (turns == 0) return status_ok;
    return failure::settle(rotate_flip_page(clockwise[turns]));
}

}  // namespace Vellumcrafting
