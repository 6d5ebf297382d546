// Keeps a global memory block locked for the length of a scope: GlobalLock on entry, GlobalUnlock on exit
// when the lock was had.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

class GlobalLockHolder {
public:
    explicit GlobalLockHolder(HGLOBAL block) : block_(block), address_(block ? GlobalLock(block) : nullptr) {}
    ~GlobalLockHolder() {
        if (address_) GlobalUnlock(block_);
    }
    GlobalLockHolder(const GlobalLockHolder&) = delete;
    GlobalLockHolder& operator=(const GlobalLockHolder&) = delete;

    // Null when the block could not be locked (a null handle among the causes).
    BYTE* address() const { return static_cast<BYTE*>(address_); }

private:
    HGLOBAL block_;
    LPVOID address_;
};

}  // namespace Vellumcrafting
