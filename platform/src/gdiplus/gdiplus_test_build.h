// Where the stand-in's test build watches and steers its GDI+ calls, as test_build.h does for the layers
// below; the shipped library answers "nothing asked" (shipped_build.cpp).
#pragma once

#include "../test_build.h"
#include "vcplatform/gdiplus_types.h"

namespace vcplatform::test_build {

// GDI+ start-up: called with the version asked for; a status other than Ok is answered instead of
// starting, and the call may throw where the test asked it to.
Gdiplus::Status startup_asked(UINT32 version);
void started(ULONG_PTR token, int running);
void shut_down(ULONG_PTR token, int running);

// Draws and turns: the status the test asked the next one to answer; Ok when none.
Gdiplus::Status draw_failure();
Gdiplus::Status rotate_flip_failure();

}  // namespace vcplatform::test_build
