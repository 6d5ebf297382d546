// The output format for a file-name extension, and the exact comparison of UTF-16 strings it uses.
#include "../frame/failure_record.h"
#include "Vellumcraft.h"
#include "output_text.h"

namespace Vellumcrafting {
namespace {

// Maps an extension to its save mode by scanning a constant table whose rows let several spellings
// share one mode; a null or unlisted extension yields save_mode_none and an error status.
struct ExtensionRow {
    const WCHAR* extension;
    CVellumcraft::save_mode mode;
};

// Tested in this order; upper case, without the dot.
const ExtensionRow extension_table[] = {
    {VELLUMCRAFT_WIDE("BMP"), CVellumcraft::save_mode_bmp},   {VELLUMCRAFT_WIDE("DIB"), CVellumcraft::save_mode_bmp},
    {VELLUMCRAFT_WIDE("RLE"), CVellumcraft::save_mode_bmp},   {VELLUMCRAFT_WIDE("JPG"), CVellumcraft::save_mode_jpeg},
    {VELLUMCRAFT_WIDE("JPEG"), CVellumcraft::save_mode_jpeg}, {VELLUMCRAFT_WIDE("JPE"), CVellumcraft::save_mode_jpeg},
    {VELLUMCRAFT_WIDE("JFIF"), CVellumcraft::save_mode_jpeg}, {VELLUMCRAFT_WIDE("TIF"), CVellumcraft::save_mode_tiff},
    {VELLUMCRAFT_WIDE("TIFF"), CVellumcraft::save_mode_tiff}, {VELLUMCRAFT_WIDE("PNG"), CVellumcraft::save_mode_png},
};

}  // namespace

// Both pointers must be non-null and zero-terminated; the loop stops at the first difference or
// the shared terminator, so it never reads past either end.
bool CVellumcraft::wide_equal(const WCHAR* a, const WCHAR* b) {
    std::size_t i = 0;
    while (a[i] == b[i] && a[i] != 0) ++i;
    // "TIF" against "TIFF" stops at index 3, where 0 meets F: a prefix is not equal.
    return a[i] == 0 && b[i] == 0;
}

int CVellumcraft::get_save_mode(const WCHAR* extension, save_mode& mode) const {
    // Set first, so no failure leaves the caller's old value.
    mode = save_mode_none;
    if (!extension) return failure::settle(status_unsupported_save_mode);
    for (const ExtensionRow& row : extension_table) {
        // Case is not folded: "png" matches no row.
        if (wide_equal(extension, row.extension)) {
            mode = row.mode;
            return status_ok;
        }
    }
    return failure::settle(status_unsupported_save_mode);
}

}  // namespace Vellumcrafting
