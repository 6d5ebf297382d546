#include "wide_path.h"

#include <climits>
#include <new>

#include "Vellumcraft.h"

namespace Vellumcrafting {

WidePath::WidePath(const char* path, UINT length) : status_(status_out_of_memory) {
    // length + 1 units is computed in size_t, so no length wraps the buffer size.
    const std::size_t units = static_cast<std::size_t>(length) + 1;
    units_.reset(new (std::nothrow) WCHAR[units]());
    if (!units_) return;
    // MultiByteToWideChar counts in int; a longer path cannot be converted.
    if (length > static_cast<UINT>(INT_MAX) ||
        MultiByteToWideChar(CP_ACP, 0, path, static_cast<int>(length), units_.get(), static_cast<int>(length)) == 0) {
        units_.reset();
        status_ = status_path_conversion_failed;
        return;
    }
    status_ = status_ok;
}

}  // namespace Vellumcrafting
