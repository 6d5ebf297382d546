// UTF-16 literals for the output subsystem's tables: WCHAR is wchar_t on Windows and char16_t on the
// stand-in, so the literal prefix follows it.
#pragma once

#include "Vellumcraft.h"

#ifdef _WIN32
#define VELLUMCRAFT_WIDE(text) L##text
#else
#define VELLUMCRAFT_WIDE(text) u##text
#endif
