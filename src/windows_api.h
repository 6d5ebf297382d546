// The library's one road to the platform: the Windows SDK with GDI+ on Windows, the stand-in elsewhere.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// GDI+'s headers use min and max without defining them when NOMINMAX is set.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
#else
#include <vcplatform/gdiplus.h>
#include <vcplatform/windows.h>
#endif
