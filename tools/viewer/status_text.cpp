#include "status_text.h"
#include "Vellumcraft.h"

namespace vctool {
namespace {

struct StatusText {
    int status;
    const char* name;
    const char* sentence;
};

constexpr StatusText status_texts[] = {
    {Vellumcrafting::status_ok, "status_ok", "Done."},
    {Vellumcrafting::status_out_of_memory, "status_out_of_memory", "There was not enough memory."},
    {Vellumcrafting::status_bitmap_query_failed, "status_bitmap_query_failed",
     "The decoded picture could not be described."},
    {Vellumcrafting::status_rotate_failed, "status_rotate_failed", "The page could not be turned."},
    {Vellumcrafting::status_save_failed, "status_save_failed", "The file could not be written."},
    {Vellumcrafting::status_draw_failed, "status_draw_failed", "The page could not be drawn."},
    {Vellumcrafting::status_unsupported_save_mode, "status_unsupported_save_mode",
     "That output format is not supported."},
    {Vellumcrafting::status_null_pointer, "status_null_pointer", "There is no page, or no place to put it."},
    {Vellumcrafting::status_bad_scroll_bar, "status_bad_scroll_bar", "That scroll bar does not exist."},
    {Vellumcrafting::status_unsupported_format, "status_unsupported_format",
     "The file is not in an image format that can be read."},
    {Vellumcrafting::status_path_conversion_failed, "status_path_conversion_failed",
     "The path could not be converted."},
    {Vellumcrafting::status_imaging_failed, "status_imaging_failed", "The file could not be opened or decoded."},
    {Vellumcrafting::status_no_image, "status_no_image", "There is no page."},
    {Vellumcrafting::status_zoom_undefined, "status_zoom_undefined", "No zoom fits a zero width."},
    {Vellumcrafting::status_no_such_page, "status_no_such_page", "The file has no page of that number."},
    {Vellumcrafting::status_unsupported_save_options, "status_unsupported_save_options",
     "The format cannot be saved with those options."},
    {Vellumcrafting::status_too_many_pixels, "status_too_many_pixels",
     "The page has more pixels than the limit allows."},
};

const StatusText* find(int status) {
    for (const auto& text : status_texts)
        if (text.status == status) return &text;
    return nullptr;
}

}  // namespace

const char* status_name(int status) {
    const StatusText* text = find(status);
    return text ? text->name : "unknown status";
}

const char* status_sentence(int status) {
    const StatusText* text = find(status);
    return text ? text->sentence : "The library answered a status it does not document.";
}

}  // namespace vctool
