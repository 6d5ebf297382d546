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
            std::fprintf(stderr, "render: %s needs a value\n", flag.c_str());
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
            std::fprintf(stderr, "render: can't use %s %s\n", flag.c_str(), value.c_str());
            return false;
        }
    }
    if (!has_device) std::fprintf(stderr, "render: --device WxH is required\n");
    return has_device;
}

int run(const vctool::Arguments& args) {
    vctool::ViewOptions options;
    UINT page_number = 0;
    if (args.size() < 2 || !parse_options(args, options, page_number)) return 2;
    Vellumcrafting::CGdiPlusInit gdiplus;
    Vellumcrafting::CVellumcraft page;
    const int loaded = page.load_file_page(args[0].c_str(), static_cast<UINT>(args[0].size()), page_number);
    if (loaded != Vellumcrafting::status_ok) {
        std::fprintf(stderr, "render: %s: %s (%s)\n", args[0].c_str(), vctool::status_sentence(loaded),
                     vctool::status_name(loaded));
        return 1;
    }
    const int rendered = vctool::render_view(page, options, args[1]);
    if (rendered != Vellumcrafting::status_ok) {
        std::fprintf(stderr, "render: %s (%s)\n", vctool::status_sentence(rendered), vctool::status_name(rendered));
        return 1;
    }
    RECT laid{};
    page.device_rect_get(laid);
    std::printf("%s: %d x %d view, page at (%ld, %ld)-(%ld, %ld)\n", args[1].c_str(), options.width, options.height,
                static_cast<long>(laid.left), static_cast<long>(laid.top), static_cast<long>(laid.right),
                static_cast<long>(laid.bottom));
    return 0;
}

const vctool::Registration registration(
    {"render",
     "render IN OUT.png --device WxH [--page N] [--zoom Z] [--scroll X,Y] [--template L,T,R,B] [--background RRGGBB] "
     "[--shade AARRGGBB]",
     run});

}  // namespace
