// The statuses' names and English sentences, and the names of GDI+'s statuses, for the hosts' messages.
#include <cstddef>

#include "Vellumcraft.h"

namespace Vellumcrafting {
namespace {

struct StatusText {
    int status;
    const char* name;
    const char* sentence;
};

constexpr StatusText status_texts[] = {
    {status_ok, "status_ok", "Done."},
    {status_out_of_memory, "status_out_of_memory", "There was not enough memory."},
    {status_bitmap_query_failed, "status_bitmap_query_failed", "The decoded picture could not be described."},
    {status_rotate_failed, "status_rotate_failed", "The page could not be turned."},
    {status_save_failed, "status_save_failed", "The file could not be written."},
    {status_draw_failed, "status_draw_failed", "The page could not be drawn."},
    {status_unsupported_save_mode, "status_unsupported_save_mode", "That output format is not supported."},
    {status_null_pointer, "status_null_pointer", "There is no page, or no place to put it."},
    {status_bad_scroll_bar, "status_bad_scroll_bar", "That scroll bar does not exist."},
    {status_unsupported_format, "status_unsupported_format", "The file is not in an image format that can be read."},
    {status_path_conversion_failed, "status_path_conversion_failed", "The path could not be converted."},
    {status_imaging_failed, "status_imaging_failed", "The file could not be opened or decoded."},
    {status_no_image, "status_no_image", "There is no page."},
    {status_zoom_undefined, "status_zoom_undefined", "No zoom fits a zero width."},
    {status_no_such_page, "status_no_such_page", "The file has no page of that number."},
    {status_unsupported_save_options, "status_unsupported_save_options",
     "The format cannot be saved with those options."},
    {status_too_many_pixels, "status_too_many_pixels", "The page has more pixels than the limit allows."},
};

const StatusText* find(int status) {
    for (const auto& text : status_texts)
        if (text.status == status) return &text;
    return nullptr;
}

// GDI+'s Status values are 0 to 21 in order.
constexpr const char* gdiplus_names[] = {
    "Ok",
    "GenericError",
    "InvalidParameter",
    "OutOfMemory",
    "ObjectBusy",
    "InsufficientBuffer",
    "NotImplemented",
    "Win32Error",
    "WrongState",
    "Aborted",
    "FileNotFound",
    "ValueOverflow",
    "AccessDenied",
    "UnknownImageFormat",
    "FontFamilyNotFound",
    "FontStyleNotFound",
    "NotTrueTypeFont",
    "UnsupportedGdiplusVersion",
    "GdiplusNotInitialized",
    "PropertyNotFound",
    "PropertyNotSupported",
    "ProfileNotFound",
};

}  // namespace

const char* status_name(int status) {
    const StatusText* text = find(status);
    return text ? text->name : "status_unknown";
}

const char* status_text(int status) {
    const StatusText* text = find(status);
    return text ? text->sentence : "The library answered a status it does not document.";
}

const char* gdiplus_status_name(Gdiplus::Status status) {
    const auto number = static_cast<long long>(status);
    constexpr auto names = static_cast<long long>(sizeof gdiplus_names / sizeof gdiplus_names[0]);
    return number >= 0 && number < names ? gdiplus_names[number] : "Unknown";
}

}  // namespace Vellumcrafting
