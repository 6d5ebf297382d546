// The stand-in's GDI+: values, the flat interface and the wrapper classes.
#pragma once

#include "gdiplus_flat.h"
#include "gdiplus_types.h"
#include "gdiplus_wrappers.h"
