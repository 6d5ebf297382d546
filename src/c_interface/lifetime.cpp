// The C interface's handles: image objects made, copied, assigned and destroyed, GDI+ started and stopped,
// and the interface's revision.
#include "c_call.h"

namespace {

using Vellumcrafting::CVellumcraft;

// The C names are the very values of the C++ ones: a host may mix both headers.
static_assert(VELLUMCRAFT_STATUS_OK == Vellumcrafting::status_ok);
// Statuses cross the boundary as plain integers with no conversion, so a C name with a different
// value would make the host misread a failure. A status added to both headers needs its own line
// here.
static_assert(VELLUMCRAFT_STATUS_OUT_OF_MEMORY == Vellumcrafting::status_out_of_memory);
static_assert(VELLUMCRAFT_STATUS_BITMAP_QUERY_FAILED == Vellumcrafting::status_bitmap_query_failed);
static_assert(VELLUMCRAFT_STATUS_ROTATE_FAILED == Vellumcrafting::status_rotate_failed);
static_assert(VELLUMCRAFT_STATUS_SAVE_FAILED == Vellumcrafting::status_save_failed);
static_assert(VELLUMCRAFT_STATUS_DRAW_FAILED == Vellumcrafting::status_draw_failed);
static_assert(VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_MODE == Vellumcrafting::status_unsupported_save_mode);
static_assert(VELLUMCRAFT_STATUS_NULL_POINTER == Vellumcrafting::status_null_pointer);
static_assert(VELLUMCRAFT_STATUS_BAD_SCROLL_BAR == Vellumcrafting::status_bad_scroll_bar);
static_assert(VELLUMCRAFT_STATUS_UNSUPPORTED_FORMAT == Vellumcrafting::status_unsupported_format);
static_assert(VELLUMCRAFT_STATUS_PATH_CONVERSION_FAILED == Vellumcrafting::status_path_conversion_failed);
static_assert(VELLUMCRAFT_STATUS_IMAGING_FAILED == Vellumcrafting::status_imaging_failed);
static_assert(VELLUMCRAFT_STATUS_NO_IMAGE == Vellumcrafting::status_no_image);
static_assert(VELLUMCRAFT_STATUS_ZOOM_UNDEFINED == Vellumcrafting::status_zoom_undefined);
static_assert(VELLUMCRAFT_STATUS_NO_SUCH_PAGE == Vellumcrafting::status_no_such_page);
static_assert(VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_OPTIONS == Vellumcrafting::status_unsupported_save_options);
static_assert(VELLUMCRAFT_STATUS_TOO_MANY_PIXELS == Vellumcrafting::status_too_many_pixels);
// Save modes travel the other way: the host's integer is cast to save_mode, so a mismatch would
// write a different file format from the one asked for.
static_assert(VELLUMCRAFT_SAVE_MODE_NONE == CVellumcraft::save_mode_none);
static_assert(VELLUMCRAFT_SAVE_MODE_BMP == CVellumcraft::save_mode_bmp);
static_assert(VELLUMCRAFT_SAVE_MODE_TIFF == CVellumcraft::save_mode_tiff);
static_assert(VELLUMCRAFT_SAVE_MODE_JPEG == CVellumcraft::save_mode_jpeg);
static_assert(VELLUMCRAFT_SAVE_MODE_PNG == CVellumcraft::save_mode_png);

}  // namespace

// The number is fixed when the library is built, so a host can compare it with the macro in its
// own header to detect a mismatched pair.
UINT VELLUMCRAFT_CALL vellumcraft_c_interface_version(void) { return VELLUMCRAFT_C_INTERFACE_VERSION; }

// The handle holds a CGdiPlusInit, constructed with it and destroyed with it, so the host must
// keep the handle for as long as it uses images.
vellumcraft_gdiplus* VELLUMCRAFT_CALL vellumcraft_gdiplus_start(void) { return new (std::nothrow) vellumcraft_gdiplus; }

// GDI+ requires its objects to be gone before it shuts down, so image handles should be destroyed
// before this call. Null is ignored.
void VELLUMCRAFT_CALL vellumcraft_gdiplus_stop(vellumcraft_gdiplus* gdiplus) { delete gdiplus; }

// Null means that memory ran out. A handle from here or from vellumcraft_copy() belongs to the
// host until it goes to vellumcraft_destroy(), once.
vellumcraft_image* VELLUMCRAFT_CALL vellumcraft_create(void) { return new (std::nothrow) vellumcraft_image; }

vellumcraft_image* VELLUMCRAFT_CALL vellumcraft_copy(const vellumcraft_image* source) {
    // Null in gives null out, so a null result can mean a missing source as well as exhausted
    // memory.
    if (source == nullptr) return nullptr;
    return new (std::nothrow) vellumcraft_image{source->object};
}

void VELLUMCRAFT_CALL vellumcraft_assign(vellumcraft_image* target, const vellumcraft_image* source) {
    // The source is passed as a result place as well, so plain_call() tests it for null before the
    // lambda dereferences it. An exception during the assignment is swallowed, and the host isn't
    // told.
    vccinterface::plain_call(
        target, [&](CVellumcraft& object) { object = source->object; }, source);
}

void VELLUMCRAFT_CALL vellumcraft_destroy(vellumcraft_image* image) { delete image; }
