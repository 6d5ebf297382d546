// The C interface to pages in memory (loads from the host's bytes, saves into bytes the library allocates and
// frees), to UTF-16 paths, and to flips, crops and scales.
#include <cstdlib>
#include <cstring>

#include "c_call.h"
#include "save_options_of.h"

using vccinterface::save_options_of;
using vccinterface::status_call;
using Vellumcrafting::CMemoryFile;
using Vellumcrafting::CVellumcraft;

namespace {

// The saved file handed to the host in memory of malloc's, at least one byte so that success is never null.
int hand_out(const CMemoryFile& file, void** bytes, size_t* length) {
    // malloc(0) may answer null, which the test below would take for exhausted memory. An empty
    // file therefore gets 1 byte, while its reported length stays 0.
    void* copy = std::malloc(file.size() ? file.size() : 1);
    if (!copy) return Vellumcrafting::status_out_of_memory;
    // An empty file may have no data pointer, and memcpy() must not be given a null one even for 0
    // bytes.
    if (file.size()) std::memcpy(copy, file.data(), file.size());
    *bytes = copy;
    *length = file.size();
    // The copy now belongs to the host, which returns it through vellumcraft_memory_free(). It has
    // to be a copy because the CMemoryFile dies when save_memory()'s lambda returns.
    return Vellumcrafting::status_ok;
}

// Shared by both public memory saves; the one without options passes null, which save_options_of()
// turns into the defaults.
int save_memory(const vellumcraft_image* image, int32_t mode, const vellumcraft_save_options* options, void** bytes,
                size_t* length) {
    // Both places are cleared before anything can fail, so every failure leaves null and 0 and the
    // host may free the result regardless. They need their own null tests because status_call()
    // makes its tests later.
    if (bytes) *bytes = nullptr;
    if (length) *length = 0;
    // The two places go to status_call() as well, so hand_out() can write through them without
    // testing.
    return status_call(
        image,
        [&](const CVellumcraft& object) {
            CMemoryFile file;
            const int status =
                object.save_memory(file, static_cast<CVellumcraft::save_mode>(mode), save_options_of(options));
            // A failed save keeps its own status, and no memory is allocated for the host.
            return status != Vellumcrafting::status_ok ? status : hand_out(file, bytes, length);
        },
        bytes, length);
}

// Values are carried over unchecked for the load member to judge. With null options the C++ record
// keeps its own defaults.
Vellumcrafting::load_options load_options_of(const vellumcraft_load_options* options) {
    Vellumcrafting::load_options chosen;
    if (options) {
        chosen.page = options->page;
        // Any nonzero value counts as true, not just 1.
        chosen.upright = options->upright != 0;
        chosen.background = options->background;
        chosen.fit_width = options->fit_width;
        chosen.fit_height = options->fit_height;
    }
    return chosen;
}

}  // namespace

int VELLUMCRAFT_CALL vellumcraft_load_file_options(vellumcraft_image* image, const char* path, UINT length,
                                                   const vellumcraft_load_options* options, UINT* orientation) {
    // The orientation is listed as a place, so a null one is refused before the lambda
    // dereferences it.
    return status_call(
        image,
        [&](CVellumcraft& object) { return object.load_file(path, length, load_options_of(options), *orientation); },
        orientation);
}

int VELLUMCRAFT_CALL vellumcraft_load_memory_options(vellumcraft_image* image, const void* bytes, size_t length,
                                                     const vellumcraft_load_options* options, UINT* orientation) {
    // The bytes aren't listed as a place, so a null pointer there isn't stopped here but reaches
    // load_memory() with its length.
    return status_call(
        image,
        [&](CVellumcraft& object) { return object.load_memory(bytes, length, load_options_of(options), *orientation); },
        orientation);
}

int VELLUMCRAFT_CALL vellumcraft_load_memory(vellumcraft_image* image, const void* bytes, size_t length) {
    return status_call(image, [&](CVellumcraft& object) { return object.load_memory(bytes, length); });
}

int VELLUMCRAFT_CALL vellumcraft_load_memory_page(vellumcraft_image* image, const void* bytes, size_t length,
                                                  UINT page) {
    return status_call(image, [&](CVellumcraft& object) { return object.load_memory_page(bytes, length, page); });
}

int VELLUMCRAFT_CALL vellumcraft_save_memory(const vellumcraft_image* image, int32_t mode, void** bytes,
                                             size_t* length) {
    return save_memory(image, mode, nullptr, bytes, length);
}

int VELLUMCRAFT_CALL vellumcraft_save_memory_options(const vellumcraft_image* image, int32_t mode,
                                                     const vellumcraft_save_options* options, void** bytes,
                                                     size_t* length) {
    return save_memory(image, mode, options, bytes, length);
}

int VELLUMCRAFT_CALL vellumcraft_load_file_wide(vellumcraft_image* image, const WCHAR* path, UINT length) {
    // The WCHAR pointer selects the overload for UTF-16 paths, so no conversion takes place here.
    return status_call(image, [&](CVellumcraft& object) { return object.load_file(path, length); });
}

int VELLUMCRAFT_CALL vellumcraft_load_file_page_wide(vellumcraft_image* image, const WCHAR* path, UINT length,
                                                     UINT page) {
    return status_call(image, [&](CVellumcraft& object) { return object.load_file_page(path, length, page); });
}

int VELLUMCRAFT_CALL vellumcraft_save_file_wide(const vellumcraft_image* image, const WCHAR* path, UINT length,
                                                int32_t mode, const vellumcraft_save_options* options) {
    // The options are deliberately not listed as a place: null is a valid choice here, whereas
    // vellumcraft_save_file_with_options() refuses it.
    return status_call(image, [&](const CVellumcraft& object) {
        const auto format = static_cast<CVellumcraft::save_mode>(mode);
        // Without options, the plain save, as vellumcraft_save_file() makes it.
        return options ? object.save_file(path, length, format, save_options_of(options))
                       : object.save_file(path, length, format);
    });
}

int VELLUMCRAFT_CALL vellumcraft_flip_horizontal(vellumcraft_image* image) {
    // The handle isn't const, so status_call() passes the object itself and the change is made to
    // the handle's own image. The edits below work the same way; a host that wants to keep the
    // original takes a vellumcraft_copy() first.
    return status_call(image, [](CVellumcraft& object) { return object.flip_horizontal(); });
}

int VELLUMCRAFT_CALL vellumcraft_flip_vertical(vellumcraft_image* image) {
    return status_call(image, [](CVellumcraft& object) { return object.flip_vertical(); });
}

int VELLUMCRAFT_CALL vellumcraft_crop(vellumcraft_image* image, RECT rect) {
    // The rectangle isn't compared with the page here; the member receives it as the host gave it.
    return status_call(image, [&](CVellumcraft& object) { return object.crop(rect); });
}

int VELLUMCRAFT_CALL vellumcraft_scale_to(vellumcraft_image* image, UINT width, UINT height) {
    return status_call(image, [&](CVellumcraft& object) { return object.scale_to(width, height); });
}

int VELLUMCRAFT_CALL vellumcraft_fit_within(vellumcraft_image* image, UINT width, UINT height) {
    return status_call(image, [&](CVellumcraft& object) { return object.fit_within(width, height); });
}

// Memory must go back to the C runtime that allocated it, and the host may be linked to another
// one, so its own free() is no substitute. Null is ignored.
void VELLUMCRAFT_CALL vellumcraft_memory_free(void* bytes) { std::free(bytes); }
