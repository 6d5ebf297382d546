// The Linux viewer's window as a module of its own, which `vellumcraft view` loads when it is asked for: SDL
// and what it brings with it (X11, Wayland, the sound servers' libraries) are then mapped only by a process
// that opens a window, and every other command starts without them.
#pragma once

#include <cstddef>

// The module's file name, and its one entry point.
#define VELLUMCRAFT_VIEW_WINDOW_MODULE "vellumcraft-view-sdl.so"
#define VELLUMCRAFT_VIEW_WINDOW_ENTRY "vellumcraft_view_window"

extern "C" {
// Shows `file` (none when null) in a window until the user quits, and answers the viewer's exit status; -1
// when no window can be opened, with the reason in `error` (NUL-terminated, cut to error_size bytes).
using vellumcraft_view_window_entry = int (*)(const char* file, char* error, std::size_t error_size);
}
