// The C interface to pages in memory: loads from the host's bytes, and saves into bytes the library
// allocates and frees.
#include <cstdlib>
#include <cstring>

#include "c_call.h"

using vccinterface::status_call;
using Vellumcrafting::CMemoryFile;
using Vellumcrafting::CVellumcraft;

int VELLUMCRAFT_CALL vellumcraft_load_memory(vellumcraft_image* image, const void* bytes, size_t length) {
    return status_call(image, [&](CVellumcraft& object) { return object.load_memory(bytes, length); });
}

int VELLUMCRAFT_CALL vellumcraft_load_memory_page(vellumcraft_image* image, const void* bytes, size_t length,
                                                  UINT page) {
    return status_call(image, [&](CVellumcraft& object) { return object.load_memory_page(bytes, length, page); });
}

int VELLUMCRAFT_CALL vellumcraft_save_memory(const vellumcraft_image* image, int32_t mode, void** bytes,
                                             size_t* length) {
    if (bytes) *bytes = nullptr;
    if (length) *length = 0;
    return status_call(
        image,
        [&](const CVellumcraft& object) {
            CMemoryFile file;
            const int status = object.save_memory(file, static_cast<CVellumcraft::save_mode>(mode));
            if (status != Vellumcrafting::status_ok) return status;
            // At least one byte, so that a success never answers null.
            void* copy = std::malloc(file.size() ? file.size() : 1);
            if (!copy) return Vellumcrafting::status_out_of_memory;
            if (file.size()) std::memcpy(copy, file.data(), file.size());
            *bytes = copy;
            *length = file.size();
            return status;
        },
        bytes, length);
}

void VELLUMCRAFT_CALL vellumcraft_memory_free(void* bytes) { std::free(bytes); }
