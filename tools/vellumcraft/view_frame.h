// What the render and demo commands share: drawing a page's view into a memory DC and saving the frame
// through the library, and saving a page under the format its file name asks for.
#pragma once

#include <string>

#include "Vellumcraft.h"

namespace vctool {

struct ViewOptions {
    int width = 800;
    int height = 600;
    UINT zoom = 0;  // 0: the largest zoom at which the whole page fits
    LONG scroll_x = 0;
    LONG scroll_y = 0;
    bool has_template = false;
    RECT template_rect{};  // page pixels
    COLORREF background = RGB(64, 64, 64);
    Gdiplus::ARGB shade = 0x80000000u;
};

// The page saved under `path`, in the format its extension names. Answers the library's status.
int save_as(const Vellumcrafting::CVellumcraft& page, const std::string& path);

// Lays the page out in a width x height drawing area as the options say, draws the view into a memory
// DC with a 24-bit DIB section, takes the frame into an image object as a host DIB and saves it to path.
int render_view(Vellumcrafting::CVellumcraft& page, const ViewOptions& options, const std::string& path);

// The zoom that render_view uses for options.zoom = 0.
UINT fit_zoom(const Vellumcrafting::CVellumcraft& page, int width, int height);

}  // namespace vctool
