// vellumcraft-view [FILE]: the Windows viewer.
#include <cstdlib>

#include "win32_viewer.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    vcview::Win32Viewer viewer(instance);
    if (!viewer.ready()) return 1;
    if (__argc > 1) viewer.open(__argv[1]);
    ShowWindow(viewer.frame(), show);
    UpdateWindow(viewer.frame());
    return vcview::run_message_loop();
}
