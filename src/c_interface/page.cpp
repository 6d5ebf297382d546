// The C interface to the page: queries, loading, DIB exchange, saving and editing, each one member call.
#include <string>

#include "c_call.h"

using vccinterface::plain_call;
using vccinterface::status_call;
using Vellumcrafting::CVellumcraft;

// The answer starts as false, so a null handle or an exception reads as an invalid image. The
// const handle makes object_of pick its const overload, which is why the lambda takes a const
// reference.
int VELLUMCRAFT_CALL vellumcraft_image_is_valid(const vellumcraft_image* image) {
    bool valid = false;
    plain_call(image, [&](const CVellumcraft& object) { valid = object.image_is_valid(); });
    return valid ? 1 : 0;
}

// The pointer is given twice: captured for the write, and as the trailing argument that plain_call
// tests for null before the lambda runs.
void VELLUMCRAFT_CALL vellumcraft_page_count_get(const vellumcraft_image* image, UINT* count) {
    plain_call(
        image, [&](const CVellumcraft& object) { object.page_count_get(*count); }, count);
}

// All three places are required: if one is null, the member is not called and the other two keep
// their old values.
void VELLUMCRAFT_CALL vellumcraft_image_dimensions_get(const vellumcraft_image* image, LONG* width, LONG* height,
                                                       WORD* bits_per_pixel) {
    plain_call(
        image, [&](const CVellumcraft& object) { object.image_dimensions_get(*width, *height, *bits_per_pixel); },
        width, height, bits_per_pixel);
}

void VELLUMCRAFT_CALL vellumcraft_image_rect_get(const vellumcraft_image* image, RECT* rect) {
    plain_call(
        image, [&](const CVellumcraft& object) { object.image_rect_get(*rect); }, rect);
}

void VELLUMCRAFT_CALL vellumcraft_image_resolution_get(const vellumcraft_image* image, LONG* x, LONG* y) {
    plain_call(
        image, [&](const CVellumcraft& object) { object.image_resolution_get(*x, *y); }, x, y);
}

void VELLUMCRAFT_CALL vellumcraft_image_resolution_set(vellumcraft_image* image, LONG x, LONG y) {
    plain_call(image, [&](CVellumcraft& object) { object.image_resolution_set(x, y); });
}

// The path is not among the checked places, so a null one goes on to load_file together with its
// length; only the handle is tested here.
int VELLUMCRAFT_CALL vellumcraft_load_file(vellumcraft_image* image, const char* path, UINT length) {
    return status_call(image, [&](CVellumcraft& object) { return object.load_file(path, length); });
}

int VELLUMCRAFT_CALL vellumcraft_load_file_page(vellumcraft_image* image, const char* path, UINT length, UINT page) {
    return status_call(image, [&](CVellumcraft& object) { return object.load_file_page(path, length, page); });
}

int VELLUMCRAFT_CALL vellumcraft_image_import_DIB(vellumcraft_image* image, HGLOBAL dib) {
    return status_call(image, [&](CVellumcraft& object) { return object.image_import_DIB(dib); });
}

// With a null handle nothing is written, so the caller's variable keeps what it held before the
// call.
void VELLUMCRAFT_CALL vellumcraft_image_DIB_pntr_get(const vellumcraft_image* image, HGLOBAL* dib) {
    plain_call(
        image, [&](const CVellumcraft& object) { object.image_DIB_pntr_get(*dib); }, dib);
}

void VELLUMCRAFT_CALL vellumcraft_DIB_area_size_get(const vellumcraft_image* image, DWORD* size) {
    plain_call(
        image, [&](const CVellumcraft& object) { object.DIB_area_size_get(*size); }, size);
}

// Only the handle is checked here; the buffer goes to the member as it came.
int VELLUMCRAFT_CALL vellumcraft_DIB_area_get(const vellumcraft_image* image, void* buffer) {
    return status_call(image, [&](const CVellumcraft& object) { return object.DIB_area_get(buffer); });
}

int VELLUMCRAFT_CALL vellumcraft_get_save_mode(const vellumcraft_image* image, const char* extension, int32_t* mode) {
    return status_call(
        image,
        [&](const CVellumcraft& object) {
            // Each byte becomes the UTF-16 unit of the same value; null stays null for the member to refuse.
            std::basic_string<WCHAR> wide;
            // Going through unsigned char keeps bytes above 127 from being sign-extended where
            // char is signed: 0xE9 becomes 0x00E9, not 0xFFE9.
            if (extension != nullptr)
                for (const char* c = extension; *c != '\0'; ++c) wide.push_back(static_cast<unsigned char>(*c));
            // The member writes to a save_mode and the C caller holds an int32_t, so a local of
            // the right type stands between them.
            CVellumcraft::save_mode found = CVellumcraft::save_mode_none;
            // An empty extension still passes a non-null pointer to an empty string, which keeps
            // it distinct from a null one.
            const int status = object.get_save_mode(extension != nullptr ? wide.c_str() : nullptr, found);
            *mode = found;
            // By now the mode has been stored whatever the status is. It stays unwritten only if
            // the handle or the place is null, or an exception comes first.
            return status;
        },
        mode);
}

int VELLUMCRAFT_CALL vellumcraft_save_file(const vellumcraft_image* image, const char* path, UINT length,
                                           int32_t mode) {
    // The mode is cast without a lookup, relying on the equalities asserted at compile time in
    // lifetime.cpp.
    return status_call(image, [&](const CVellumcraft& object) {
        return object.save_file(path, length, static_cast<CVellumcraft::save_mode>(mode));
    });
}

int VELLUMCRAFT_CALL vellumcraft_rotate_multiple_90(vellumcraft_image* image, UINT quarter_turns) {
    return status_call(image, [&](CVellumcraft& object) { return object.rotate_multiple_90(quarter_turns); });
}

int VELLUMCRAFT_CALL vellumcraft_IP_contrast_invert(vellumcraft_image* image) {
    return status_call(image, [&](CVellumcraft& object) { return object.IP_contrast_invert(); });
}
