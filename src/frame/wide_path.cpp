#include "wide_path.h"

#include <climits>
#include <new>

#include "Vellumcraft.h"
#include "failure_record.h"

namespace Vellumcrafting {

WidePath::WidePath(const char* path, UINT length) : status_(status_path_conversion_failed) {
    // MultiByteToWideChar counts in int: a longer path can't be converted, so no buffer is made for it.
    if (length > static_cast<UINT>(INT_MAX)) return;
    // length + 1 units: below 2^31 + 1, so the count fits size_t in either word size (new[] checks the bytes).
    units_.reset(new (std::nothrow) WCHAR[static_cast<std::size_t>(length) + 1]());
    if (!units_) {
        status_ = status_out_of_memory;
        return;
    }
    if (MultiByteToWideChar(CP_ACP, 0, path, static_cast<int>(length), units_.get(), static_cast<int>(length)) == 0) {
        failure::note_system_error();
        units_.reset();
        return;
    }
    status_ = status_ok;
}

}  // namespace Vellumcrafting
