// vellumcraft view FILE: shows the page in a window (SDL2) with scroll bars, zoom, turns and a template.
// On Windows the viewer is a program of its own, vellumcraft-view.exe; on Linux the window is a module that
// only this command loads (view_window.h).
#include <cstdio>
#include <string>

#include "command_text.h"
#include "commands.h"

#ifndef _WIN32
#include <dlfcn.h>
#include <unistd.h>

#include "view_window.h"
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

#ifndef _WIN32
// Where the window's module lies: under the library folder of the tree this program is in, which a build
// lays out as an installation does.
std::string window_module_path() {
    std::string self(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= self.size()) return VELLUMCRAFT_VIEW_WINDOW_MODULE;
    self.resize(static_cast<std::size_t>(length));
    return self.substr(0, self.rfind('/') + 1) + VELLUMCRAFT_VIEW_MODULE_FROM_BIN "/" VELLUMCRAFT_VIEW_WINDOW_MODULE;
}

int show(const vctool::Arguments& arguments) {
    const std::string path = window_module_path();
    // Kept loaded to the end: SDL's threads and exit handlers live in what it brings.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry =
        module ? reinterpret_cast<vellumcraft_view_window_entry>(dlsym(module, VELLUMCRAFT_VIEW_WINDOW_ENTRY))
               : nullptr;
    if (!entry) {
        const char* why = dlerror();
        std::fprintf(stderr, "vellumcraft view: the window's module can't be loaded: %s\n", why ? why : path.c_str());
        return vctool::exit_failed;
    }
    char error[512] = {};
    const int status = entry(arguments.empty() ? nullptr : arguments[0].c_str(), error, sizeof error);
    if (status >= 0) return status;
    std::fprintf(stderr, "vellumcraft view: %s\n", error);
    return vctool::exit_failed;
}
#endif

int run(const vctool::Arguments& arguments) {
    if (arguments.size() > 1) {
        return vctool::report_usage("view", "takes at most one FILE");
    }
#ifdef _WIN32
    std::fprintf(stderr, "vellumcraft view: on Windows the viewer is vellumcraft-view.exe\n");
    return vctool::exit_usage;
#else
    return show(arguments);
#endif
}

const vctool::Registration registration({"view", usage_text().c_str(), run});

}  // namespace
