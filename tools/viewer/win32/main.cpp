// vellumcraft-view [FILE]: the Windows viewer.
#include <cstdlib>

#include "win32_viewer.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    vcview::Win32Viewer viewer(instance);
    if (!viewer.ready()) return 1;
    if (__argc > 1) viewer.open(__argv[1]);
    ShowWindow(viewer.frame(), show);
    UpdateWindow(viewer.frame());
    const int status = vcview::run_message_loop();
    // As a command, the viewer fails when the last file it was asked to open could not be opened.
    return status != 0 ? status : viewer.view().open_failed() ? 1 : 0;
}
