// The Windows API names a host uses: the SDK's on Windows, the stand-in's elsewhere.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <vcplatform/windows.h>
#endif
