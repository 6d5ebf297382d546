// Owns a GDI bitmap handle and deletes it with DeleteObject on every path out of the scope.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

class GdiBitmapHolder {
public:
    explicit GdiBitmapHolder(HBITMAP handle) : handle_(handle) {}
    ~GdiBitmapHolder() {
        if (handle_) DeleteObject(handle_);
    }
    GdiBitmapHolder(const GdiBitmapHolder&) = delete;
    GdiBitmapHolder& operator=(const GdiBitmapHolder&) = delete;

    HBITMAP get() const { return handle_; }

private:
    HBITMAP handle_;
};

}  // namespace Vellumcrafting
