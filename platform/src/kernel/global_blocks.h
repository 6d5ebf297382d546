// What the stand-in's other parts may ask of the global heap beyond the Windows calls.
#pragma once

#include "vcplatform/kernel.h"

namespace vcplatform {

// Whether this handle is a live global block.
bool global_block_live(HGLOBAL block);

}  // namespace vcplatform
