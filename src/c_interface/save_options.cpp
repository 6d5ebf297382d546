// The C interface to saving with options: the C record's fields become the member's options as they are,
// and the member checks them.
#include "c_call.h"
#include "save_options_of.h"

using Vellumcrafting::CVellumcraft;
using Vellumcrafting::save_options;

static_assert(VELLUMCRAFT_COMPRESSION_AUTO == save_options::compression_auto);
static_assert(VELLUMCRAFT_COMPRESSION_RLE == save_options::compression_rle);
static_assert(VELLUMCRAFT_DEPTH_AUTO == save_options::depth_auto);
static_assert(VELLUMCRAFT_DEPTH_24 == save_options::depth_24);

int VELLUMCRAFT_CALL vellumcraft_save_file_with_options(const vellumcraft_image* image, const char* path, UINT length,
                                                        int32_t mode, const vellumcraft_save_options* options) {
    return vccinterface::status_call(
        image,
        [&](const CVellumcraft& object) {
            return object.save_file(path, length, static_cast<CVellumcraft::save_mode>(mode),
                                    vccinterface::save_options_of(options));
        },
        options);
}
