// The per-thread record behind last_failure_get(). A call notes what GDI+ or the system answered where it
// fails, and settles its status on the way out: a failure becomes the thread's record, together with what was
// noted during the call; the notes are cleared either way, so that nothing noted leaks into a later call.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting::failure {

// A GDI+ call failed with `status`; the thread's last error is taken as well, since GDI+ reports a failed
// system call under several statuses (Win32Error, FileNotFound, AccessDenied, and GenericError in Wine's).
// Every public call that uses GDI+ clears the last error with SetLastError(0) before its first GDI+ call.
void note_gdiplus(Gdiplus::Status status);
// A system call failed: the error it left in GetLastError().
void note_system_error();
// Ends a public call with `status` and answers it.
int settle(int status);

}  // namespace Vellumcrafting::failure
