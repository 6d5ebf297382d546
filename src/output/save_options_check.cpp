// Which options each output format takes, checked before anything is opened.
#include "page_encoding.h"

namespace Vellumcrafting {
namespace {

bool depth_known(save_options::depth_kind depth) {
    switch (depth) {
        case save_options::depth_default:
        case save_options::depth_1:
        case save_options::depth_8:
        case save_options::depth_24:
        case save_options::depth_auto:
            return true;
    }
    return false;
}

// CCITT and RLE code black-and-white pixels only.
bool bilevel_only(save_options::compression_kind compression) {
    return compression == save_options::compression_ccitt3 || compression == save_options::compression_ccitt4 ||
           compression == save_options::compression_rle;
}

}  // namespace

int check_save_options(CVellumcraft::save_mode mode, const save_options& options) {
    if (options.quality < 0 || options.quality > 100) return status_unsupported_save_options;
    if (options.compression < save_options::compression_default || options.compression > save_options::compression_auto)
        return status_unsupported_save_options;
    if (!depth_known(options.depth)) return status_unsupported_save_options;
    if (options.quality != 0 && mode != CVellumcraft::save_mode_jpeg) return status_unsupported_save_options;
    if (options.compression != save_options::compression_default && mode != CVellumcraft::save_mode_tiff)
        return status_unsupported_save_options;
    if (options.depth == save_options::depth_1 && mode == CVellumcraft::save_mode_jpeg)
        return status_unsupported_save_options;
    // At 1 bit, and at a depth still to be chosen, the page decides (DepthBitmap).
    if (bilevel_only(options.compression) && options.depth != save_options::depth_1 &&
        options.depth != save_options::depth_auto)
        return status_unsupported_save_options;
    return status_ok;
}

}  // namespace Vellumcrafting
