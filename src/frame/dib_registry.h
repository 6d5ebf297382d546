// The process-wide count of references to DIB blocks. The registry never frees a block: the holder
// whose drop is answered with 0 frees it.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

// Adds (add = true) or drops one reference to handle and answers the new count. A null handle is
// answered with 0 and records nothing.
UINT32 DIB_registry_adjust(HGLOBAL handle, bool add);

namespace registry_internals {
// Runs at unload or process end: releases the registry's storage and frees no block.
void exit_handler();
// Makes the next growth of the registry fail as if memory had run out.
void fail_next_growth();
}  // namespace registry_internals

}  // namespace Vellumcrafting
