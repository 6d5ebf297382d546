// The stand-in's Windows names: base types, kernel memory and code pages, COM streams, GDI.
#pragma once

#include "com.h"
#include "gdi.h"
#include "kernel.h"
#include "kernel_files.h"
#include "kernel_time.h"
#include "win_types.h"
