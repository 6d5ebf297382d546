// The image files of a file's folder, in the order a reader pages through them: for `[` and `]`.
#pragma once

#include <string>

namespace vcview {

// The image file of the same folder as `path` that comes `step` files after it (-1: the one before) among the
// files whose extension the library reads, by name as the bytes compare; empty when there is none. `path`
// itself need not be one of them (it may have been deleted meanwhile).
std::string neighbour_file(const std::string& path, int step);

}  // namespace vcview
