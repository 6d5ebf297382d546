// A fixed global memory block owned for the length of a scope and freed with GlobalFree on exit.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

class GlobalBlock {
public:
    explicit GlobalBlock(SIZE_T bytes) : handle_(GlobalAlloc(GMEM_FIXED, bytes)) {}
    ~GlobalBlock() {
        if (handle_) GlobalFree(handle_);
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;

    // Null when the memory could not be had. A fixed block's handle is its address.
    BYTE* bytes() const { return static_cast<BYTE*>(handle_); }

private:
    HGLOBAL handle_;
};

}  // namespace Vellumcrafting
