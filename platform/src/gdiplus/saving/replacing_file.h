// A file that replaces whatever is at a path only once it is complete, durably and faithfully:
// - it is written where it has no name yet (an unnamed file of the target's folder, where the kernel has
//   them; otherwise a hidden temporary name that no page extension matches), so that a save killed
//   halfway leaves nothing that looks like a page, and usually nothing at all;
// - the file is locked (flock) from its creation until it has the target's name, so a temporary name
//   whose file nobody locks is a killed save's leftover: each replacement removes those of its folder
//   before it writes, and never the file of a save still writing;
// - its data reach the disk before it takes the target's name, and the folder's entry after, so that a
//   crash leaves either the old file or the whole new one;
// - a symbolic link is followed to the file it names (which may not exist yet): the file is replaced and
//   the link kept;
// - the replacement takes over the mode and, where the saver may give it, the owner of the file it replaces.
// The new file is a new inode: other hard links to the old file keep the old contents. A write that fails
// leaves the path as it was and no partial file behind.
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

    // Creates the file to write. Refuses, as Windows does, a target that is a folder or read-only.
    Gdiplus::Status open();
    // The file being written, open for reading and writing.
    int descriptor() const { return fd_; }
    // Syncs the file, moves it over the target and syncs the folder.
    Gdiplus::Status commit();

private:
    Gdiplus::Status open_named();
    bool claim_named(const std::string& candidate);
    Gdiplus::Status give_name();

    std::string target_;     // with every symbolic link followed
    std::string folder_;     // the target's
    std::string temporary_;  // the name the file has until it takes the target's; empty while it has none
    int fd_ = -1;
    bool target_existed_ = false;
    bool committed_ = false;
};

}  // namespace vcplatform
