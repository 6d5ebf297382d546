// A host path converted from the ANSI code page: length + 1 UTF-16 units, zero-filled first, so that the
// last unit always terminates the name whatever the converted bytes were. A path with a NUL inside its
// counted length, before other characters, does not convert: it would open another file.
#pragma once

#include <memory>

#include "Vellumcraft.h"

namespace Vellumcrafting {

class WidePath {
public:
    // Converts exactly length bytes of path. Check status() before using the name.
    WidePath(const char* path, UINT length);
    // Copies exactly length units of a UTF-16 path: status_path_conversion_failed for a length of 0 or a null
    // path, as a conversion fails for them.
    WidePath(const WCHAR* path, UINT length);

    // status_ok, status_out_of_memory (no buffer) or status_path_conversion_failed (a NUL inside among the
    // causes).
    int status() const { return status_; }
    const WCHAR* name() const { return units_.get(); }

private:
    // The zero-filled buffer of length + 1 units, or false with the failure settled: a length MultiByteToWideChar
    // can't count (status_path_conversion_failed) or no memory for it.
    bool make_units(UINT length);

    std::unique_ptr<WCHAR[]> units_;
    int status_;
};

}  // namespace Vellumcrafting
