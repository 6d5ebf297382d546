#include "wide_path.h"

#include <algorithm>
#include <climits>
#include <new>

#include "Vellumcraft.h"
#include "failure_record.h"

namespace Vellumcrafting {
namespace {

// A name is read up to its first NUL: one with more after a NUL inside its counted length would name
// another file than the one given. NULs that only end it (one counted with the path, or several) are fine.
bool ends_at_first_nul(const WCHAR* units, int count) {
    int at = 0;
    while (at < count && units[at] != 0) ++at;
    for (; at < count; ++at)
        if (units[at] != 0) return false;
    return true;
}

}  // namespace

WidePath::WidePath(const char* path, UINT length) : status_(status_path_conversion_failed) {
    if (!make_units(length)) return;
    const int converted =
        MultiByteToWideChar(CP_ACP, 0, path, static_cast<int>(length), units_.get(), static_cast<int>(length));
    if (converted == 0 || !ends_at_first_nul(units_.get(), converted)) {
        if (converted == 0) failure::note_system_error();
        units_.reset();
        failure::settle(status_);
        return;
    }
    status_ = status_ok;
}

WidePath::WidePath(const WCHAR* path, UINT length) : status_(status_path_conversion_failed) {
    // Refused as the conversion refuses an empty path, so that both forms take the same paths.
    if (!path || length == 0) {
        failure::settle(status_);
        return;
    }
    if (!make_units(length)) return;
    std::copy(path, path + length, units_.get());
    if (!ends_at_first_nul(units_.get(), static_cast<int>(length))) {
        units_.reset();
        failure::settle(status_);
        return;
    }
    status_ = status_ok;
}

bool WidePath::make_units(UINT length) {
    // MultiByteToWideChar counts in int: a longer path can't be converted, so no buffer is made for it.
    if (length > static_cast<UINT>(INT_MAX)) {
        failure::settle(status_);
        return false;
    }
    // length + 1 units: below 2^31 + 1, so the count fits size_t in either word size (new[] checks the bytes).
    units_.reset(new (std::nothrow) WCHAR[static_cast<std::size_t>(length) + 1]());
    if (!units_) {
        status_ = status_out_of_memory;
        failure::settle(status_);
        return false;
    }
    return true;
}

}  // namespace Vellumcrafting
