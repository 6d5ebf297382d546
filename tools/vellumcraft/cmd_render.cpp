// vellumcraft render: draws a view of a page into a memory DC, as a window's paint would, and saves the
// frame through the library.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Vellumcraft.h"
#include "commands.h"
#include "view_frame.h"

namespace {

bool parse_longs(const std::string& text, char separator, LONG* out, int count) {
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        const long value = std::strtol(p, &end, 10);
        if (end == p) return false;
        out[i] = static_cast<LONG>(value);
        if (i + 1 < count) {
            if (*end != separator) return false;
            p = end + 1;
        } else if (*end != 0) {
            return false;
        }
    }
    return true;
}

bool parse_hex(const std::string& text, std::size_t digits, unsigned long& out) {
    if (text.size() != digits) return false;
    char* end = nullptr;
    out = std::strtoul(text.c_str(), &end, 16);
    return *end == 0;
}

// Reads the options after IN and OUT; answers false (with a message) for anything it can't read.
bool parse_options(const vctool::Arguments& args, vctool::ViewOptions& options, UINT& page) {
    bool has_device = false;
    for (std::size_t i = 2; i < args.size(); i += 2) {
        const std::string& flag = args[i];
        if (i + 1 >= args.size()) {
            vctool::report_usage("render", flag + " needs a value");
            return false;
        }
        const std::string& value = args[i + 1];
        LONG numbers[4] = {};
        unsigned long colour = 0;
        if (flag == "--device" && parse_longs(value, 'x', numbers, 2) && numbers[0] > 0 && numbers[1] > 0 &&
            numbers[0] <= 16384 && numbers[1] <= 16384) {
            options.width = numbers[0];
            options.height = numbers[1];
            has_device = true;
        } else if (flag == "--page" && parse_longs(value, 0, numbers, 1) && numbers[0] >= 0) {
            page = static_cast<UINT>(numbers[0]);
        } else if (flag == "--zoom" && parse_longs(value, 0, numbers, 1) && numbers[0] > 0) {
            options.zoom = static_cast<UINT>(numbers[0]);
        } else if (flag == "--scroll" && parse_longs(value, ',', numbers, 2)) {
            options.scroll_x = numbers[0];
            options.scroll_y = numbers[1];
        } else if (flag == "--template" && parse_longs(value, ',', numbers, 4)) {
            options.has_template = true;
            options.template_rect = {numbers[0], numbers[1], numbers[2], numbers[3]};
        } else if (flag == "--background" && parse_hex(value, 6, colour)) {
            options.background = RGB((colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff);
        } else if (flag == "--shade" && parse_hex(value, 8, colour)) {
            options.shade = static_cast<Gdiplus::ARGB>(colour);
        } else {
            vctool::report_usage("render", "can't use " + flag + " " + value);
            return false;
        }
    }
    if (!has_device) vctool::report_usage("render", "--device WxH is required");
    return has_device;
}

int run(const vctool::Arguments& args) {
    vctool::ViewOptions options;
    UINT page_number = 0;
    if (args.size() < 2) return vctool::report_usage("render", "needs IN and OUT.png");
    if (!parse_options(args, options, page_number)) return vctool::exit_usage;
    Vellumcrafting::CGdiPlusInit gdiplus;
    Vellumcrafting::CVellumcraft page;
    const int loaded = page.load_file_page(args[0].c_str(), static_cast<UINT>(args[0].size()), page_number);
    if (loaded != Vellumcrafting::status_ok) return vctool::report_failure("render", args[0], loaded);
    const int rendered = vctool::render_view(page, options, args[1]);
    if (rendered != Vellumcrafting::status_ok) return vctool::report_failure("render", args[1], rendered);
    RECT laid{};
    page.device_rect_get(laid);
    std::printf("%s: %d x %d view, page at (%ld, %ld)-(%ld, %ld)\n", args[1].c_str(), options.width, options.height,
                static_cast<long>(laid.left), static_cast<long>(laid.top), static_cast<long>(laid.right),
                static_cast<long>(laid.bottom));
    return vctool::exit_success;
}

const vctool::Registration registration(
    {"render",
     "render IN OUT.png --device WxH [--page N] [--zoom Z] [--scroll X,Y] [--template L,T,R,B] [--background RRGGBB] "
     "[--shade AARRGGBB]\n"
     "\n"
     "Loads a page of IN, lays it out in a drawing area of W x H pixels, draws the view into a memory device\n"
     "context as a window's paint would, and saves the frame (in the format of OUT's extension). Prints where\n"
     "the page lies.\n"
     "\n"
     "  --device WxH          the drawing area, 1 to 16384 pixels each way (required)\n"
     "  --page N              the page to load, counted from 0 (default 0)\n"
     "  --zoom Z              zoom in percent; without it, the largest zoom at which the whole page fits\n"
     "  --scroll X,Y          scroll offsets in device pixels\n"
     "  --template L,T,R,B    the part of the page left unshaded, in page pixels; without it, the whole page\n"
     "  --background RRGGBB   the colour around the page, in hexadecimal (default 404040)\n"
     "  --shade AARRGGBB      the colour laid over the page outside the template, alpha first (default 80000000)\n",
     run});

}  // namespace
