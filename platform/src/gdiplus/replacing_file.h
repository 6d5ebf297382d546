// A file that replaces whatever is at a path only once it is complete: it is written under a temporary
// name in the same folder and renamed over the path at the end. A write that fails leaves the path as
// it was and no partial file behind.
#pragma once

#include <string>

#include "vcplatform/gdiplus.h"

namespace vcplatform {

class ReplacingFile {
public:
    explicit ReplacingFile(std::string target) : target_(std::move(target)) {}
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file. Refuses, as Windows does, a target that is a folder or read-only.
    Gdiplus::Status open();
    // The temporary file, open for reading and writing.
    int descriptor() const { return fd_; }
    // Closes the temporary file and moves it over the target.
    Gdiplus::Status commit();

private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace vcplatform
