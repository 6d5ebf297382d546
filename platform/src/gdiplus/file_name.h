// GDI+'s file names convert as the kernel's do.
#pragma once

#include "../kernel/file_name.h"
