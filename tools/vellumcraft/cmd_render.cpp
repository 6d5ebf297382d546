// vellumcraft render: draws a view of a page into a memory DC, as a window's paint would, and saves the
// frame through the library.
#include <cstdio>
#include <string>

#include "Vellumcraft.h"
#include "commands.h"
#include "file_extension.h"
#include "number_option.h"
#include "view_frame.h"

namespace {

using vctool::NumberOption;

// These limits are long long so that one option type can hold both the full unsigned 32-bit range
// and negative values.
constexpr long long most_uint = 0xffffffffll;
constexpr long long least_long = -0x7fffffffll - 1;
constexpr long long most_long = 0x7fffffffll;

// The drawing area's largest side: a 32-bit frame of 16384 x 16384 pixels is 1 GiB.
constexpr NumberOption device_option{"--device", "WxH", 1, 16384, 2, 'x'};
// Beyond 100000 % a page pixel is larger than the largest drawing area.
constexpr NumberOption zoom_option{"--zoom", "Z", 1, 100000};
// The library clamps a negative scroll position to 0, so none is asked for.
constexpr NumberOption scroll_option{"--scroll", "X,Y", 0, most_long, 2};
// Negative edges are accepted, unlike scroll offsets; all four values fit a 32-bit LONG.
constexpr NumberOption template_option{"--template", "L,T,R,B", least_long, most_long, 4};
constexpr NumberOption background_option{"--background", "RRGGBB", 0, 0xffffff, 1, ',', 6};
// The alpha byte fills the top 8 bits, so the range has to reach the full unsigned 32 bits.
constexpr NumberOption shade_option{"--shade", "AARRGGBB", 0, most_uint, 1, ',', 8};

// Reads the options after IN and OUT; answers false (with a message) for anything it can't read.
bool parse_options(const vctool::Arguments& args, vctool::ViewOptions& options, UINT& page) {
    // Remembers that --device was seen, as it is the one option without which render can't go on.
    bool has_device = false;
    // Starts behind IN and OUT, which run has checked for. The loop steps over the flag only;
    // moving past its value is left to read_option, which is handed i. An option given twice keeps
    // its last value.
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Four places, for --template, the option with the most values; cleared for each flag.
        long long n[4] = {};
        const auto read = [&](const NumberOption& option) { return vctool::read_option("render", option, args, i, n); };
        if (flag == "--device") {
            if (!read(device_option)) return false;
            options.width = static_cast<int>(n[0]);
            options.height = static_cast<int>(n[1]);
            has_device = true;
        } else if (flag == "--page") {
            if (!read(vctool::page_option)) return false;
            page = static_cast<UINT>(n[0]);
        } else if (flag == "--zoom") {
            if (!read(zoom_option)) return false;
            options.zoom = static_cast<UINT>(n[0]);
        } else if (flag == "--scroll") {
            if (!read(scroll_option)) return false;
            options.scroll_x = static_cast<LONG>(n[0]);
            options.scroll_y = static_cast<LONG>(n[1]);
        } else if (flag == "--template") {
            if (!read(template_option)) return false;
            // A flag of its own is needed because every rectangle in range, even 0,0,0,0, can be
            // asked for and none can stand for "not given".
            options.has_template = true;
            options.template_rect = {static_cast<LONG>(n[0]), static_cast<LONG>(n[1]), static_cast<LONG>(n[2]),
                                     static_cast<LONG>(n[3])};
        } else if (flag == "--background") {
            if (!read(background_option)) return false;
            const auto colour = static_cast<unsigned long>(n[0]);
            // RGB packs red into the lowest byte, the reverse of the typed order, so the number
            // can't be passed on as it is: FF8000 is split into 255, 128 and 0 and becomes
            // 0x000080FF.
            options.background = RGB((colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff);
        } else if (flag == "--shade") {
            if (!read(shade_option)) return false;
            // ARGB has the same byte order as the typed AARRGGBB, so no rearranging is needed
            // here.
            options.shade = static_cast<Gdiplus::ARGB>(n[0]);
        } else {
            // A third plain argument after IN and OUT ends up here too.
            vctool::report_usage("render", flag + " is not an option of render");
            return false;
        }
    }
    // Checked only after the loop, since --device may stand anywhere among the options.
    if (!has_device) vctool::report_usage("render", "--device WxH is required");
    return has_device;
}

// All arguments are checked before GDI+ starts and the page is loaded, so a mistyped option costs
// no decoding. gdiplus is declared before page and so is destroyed after it.
int run(const vctool::Arguments& args) {
    vctool::ViewOptions options;
    UINT page_number = 0;
    // Comes before any use of args[0] and args[1], and before parse_options, which begins at index
    // 2.
    if (args.size() < 2) return vctool::report_usage("render", "needs IN and OUT.png");
    if (vchost::names_pdf(args[0])) return vctool::report_usage("render", args[0] + ": PDFs are written, not read");
    if (!parse_options(args, options, page_number)) return vctool::exit_usage;
    Vellumcrafting::CGdiPlusInit gdiplus;
    Vellumcrafting::CVellumcraft page;
    const int loaded = page.load_file_page(args[0].c_str(), static_cast<UINT>(args[0].size()), page_number);
    if (loaded != Vellumcrafting::status_ok) return vctool::report_failure("render", args[0], loaded);
    // Drawing and saving share this one status, and a failure of either is reported under the
    // output's name; a failed load is reported under the input's.
    const int rendered = vctool::render_view(page, options, args[1]);
    if (rendered != Vellumcrafting::status_ok) return vctool::report_failure("render", args[1], rendered);
    // Read after render_view, because the page has no place in the drawing area until it has been
    // laid out for the view. Starting from zeros keeps the printed numbers defined.
    RECT laid{};
    page.device_rect_get(laid);
    std::printf("%s: %d x %d view, page at (%ld, %ld)-(%ld, %ld)\n", args[1].c_str(), options.width, options.height,
                static_cast<long>(laid.left), static_cast<long>(laid.top), static_cast<long>(laid.right),
                static_cast<long>(laid.bottom));
    return vctool::exit_success;
}

// Constructed during static initialisation, which adds the command to commands() with no central
// list to edit. The limits quoted in the help repeat those of the option constants above (16384,
// 100000, 2147483647) and have to change with them.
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
     "  --zoom Z              zoom in percent, 1 to 100000; without it, the largest zoom at which the whole page\n"
     "                        fits\n"
     "  --scroll X,Y          scroll offsets in device pixels, 0 to 2147483647\n"
     "  --template L,T,R,B    the part of the page left unshaded, in page pixels; without it, the whole page\n"
     "  --background RRGGBB   the colour around the page, in hexadecimal (default 404040)\n"
     "  --shade AARRGGBB      the colour laid over the page outside the template, alpha first (default 80000000)\n",
     run});

}  // namespace
