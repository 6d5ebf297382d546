// The library's one road to the platform. The public header already brings it (the Windows SDK with GDI+
// on Windows, the stand-in elsewhere), so the library's sources reach it through here and nowhere else.
#pragma once

#include "Vellumcraft.h"
