// The entry point of the window's module (view_window.h).
#include "view_window.h"

#include <cstdio>
#include <string>

#include "sdl_viewer.h"

extern "C" __attribute__((visibility("default"))) int vellumcraft_view_window(const char* file, char* error,
                                                                              std::size_t error_size) {
    vcview::SdlViewer viewer;
    std::string reason;
    if (!viewer.start(960, 720, reason)) {
        if (error_size > 0) std::snprintf(error, error_size, "%s", reason.c_str());
        return -1;
    }
    // The file loads on the viewer's loader thread while the window is already up; one that does not open
    // is told in the status line, and the window stays open for another.
    if (file) viewer.open(file);
    return viewer.run();
}
