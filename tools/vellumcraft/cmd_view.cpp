// vellumcraft view FILE: shows the page in a window (SDL2) with scroll bars, zoom, turns and a template.
// On Windows the viewer is a program of its own, vellumcraft-view.exe.
#include <cstdio>

#include "commands.h"

#ifndef _WIN32
#include "sdl_viewer.h"
#endif

namespace {

int run(const vctool::Arguments& arguments) {
    if (arguments.size() > 1) {
        std::fprintf(stderr, "usage: vellumcraft view [FILE]\n");
        return 2;
    }
#ifdef _WIN32
    std::fprintf(stderr, "vellumcraft view: on Windows the viewer is vellumcraft-view.exe\n");
    return 2;
#else
    vcview::SdlViewer viewer;
    std::string error;
    if (!viewer.start(960, 720, error)) {
        std::fprintf(stderr, "vellumcraft view: %s\n", error.c_str());
        return 1;
    }
    if (!arguments.empty() && viewer.open(arguments[0]) != Vellumcrafting::status_ok)
        std::fprintf(stderr, "vellumcraft view: %s\n", viewer.view().message().c_str());
    return viewer.run();
#endif
}

const vctool::Registration registration({"view", "view [FILE]", run});

}  // namespace
