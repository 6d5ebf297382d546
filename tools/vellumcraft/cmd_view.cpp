// vellumcraft view FILE: shows the page in a window (SDL2) with scroll bars, zoom, turns and a template.
// On Windows the viewer is a program of its own, vellumcraft-view.exe.
#include <cstdio>
#include <string>

#include "command_text.h"
#include "commands.h"

#ifndef _WIN32
#include "sdl_viewer.h"
#endif

namespace {

// The help, with the keys taken from the viewer's one binding table.
const std::string& usage_text() {
    static const std::string text = [] {
        std::string help =
            "view [FILE]\n"
            "\n"
            "Shows FILE (or nothing, until a file is opened or dropped on the window) in a window drawn with\n"
            "SDL2: the page is drawn by display_image into a memory device context each frame, with scroll bars\n"
            "that can be dragged. The wheel scrolls, Shift with the wheel scrolls sideways and Ctrl with the wheel\n"
            "zooms around the cursor; dragging with the left button sets the template, with the right button pans.\n"
            "A file of several pages shows a strip of page thumbnails down the window's right edge, made on a\n"
            "thread of their own; a click on one shows its page, the wheel over the strip scrolls it, T hides it.\n"
            "When no display can be opened it says so and exits with 1; it also exits with 1 when the last file it\n"
            "was asked to open could not be opened.\n"
            "\n";
        for (const std::string& line : vcview::key_help_lines()) help += "  " + line + "\n";
        return help;
    }();
    return text;
}

int run(const vctool::Arguments& arguments) {
    if (arguments.size() > 1) {
        return vctool::report_usage("view", "takes at most one FILE");
    }
#ifdef _WIN32
    std::fprintf(stderr, "vellumcraft view: on Windows the viewer is vellumcraft-view.exe\n");
    return vctool::exit_usage;
#else
    vcview::SdlViewer viewer;
    std::string error;
    if (!viewer.start(960, 720, error)) {
        std::fprintf(stderr, "vellumcraft view: %s\n", error.c_str());
        return vctool::exit_failed;
    }
    // The file loads on the viewer's loader thread while the window is already up; one that does not open
    // is told in the status line, and the window stays open for another.
    if (!arguments.empty()) viewer.open(arguments[0]);
    return viewer.run();
#endif
}

const vctool::Registration registration({"view", usage_text().c_str(), run});

}  // namespace
