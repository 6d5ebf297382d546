/*
 * Finds the image file that lies `step` places from a given one in its folder. The folder is
 * listed afresh on each call, so files that came or went since the last one are taken into
 * account.
 */
#include "folder_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vcview {
namespace {

// The extensions of the formats the library reads on both builds.
bool readable_extension(std::string extension) {
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const readable[] = {".bmp",  ".dib", ".rle",  ".jpg", ".jpeg", ".jpe",
                                           ".jfif", ".tif", ".tiff", ".png", ".gif",  ".ico"};
    return std::any_of(std::begin(readable), std::end(readable), [&](const char* known) { return extension == known; });
}

}  // namespace

std::string neighbour_file(const std::string& path, int step) {
    namespace fs = std::filesystem;
    const fs::path current = fs::u8path(path);
    fs::path folder = current.parent_path();
    // A bare file name has no parent path, so the current directory is listed.
    if (folder.empty()) folder = ".";
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        // With an error code the test does not throw; an entry that can't be examined is skipped.
        if (!it->is_regular_file(kind)) continue;
        if (readable_extension(it->path().extension().u8string())) names.push_back(it->path().filename().u8string());
    }
    std::sort(names.begin(), names.end());
    const std::string name = current.filename().u8string();
    // Where the current name stands, or would stand, among them.
    const auto at = std::lower_bound(names.begin(), names.end(), name);
    const bool listed = at != names.end() && *at == name;
    const long index = static_cast<long>(at - names.begin());
    // If the current name is gone, `index` is already at the file after it, so a forward step
    // counts one less. With a and c listed and b gone, index is 1: step 1 gives c at 1, step -1
    // gives a at 0.
    const long wanted = step > 0 ? index + (listed ? step : step - 1) : index + step;
    // Paging does not wrap round at either end.
    if (wanted < 0 || wanted >= static_cast<long>(names.size())) return {};
    return (folder / fs::u8path(names[static_cast<std::size_t>(wanted)])).u8string();
}

}  // namespace vcview
