// The parts of a path that the viewer's messages and typed lines name. Both '/' and '\' end a folder's name.
#pragma once

#include <string>

namespace vcview {

// The path's last component: the file's name.
inline std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of a path with its separator; empty for a bare name.
inline std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace vcview
