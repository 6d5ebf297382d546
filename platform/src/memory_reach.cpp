#include "memory_reach.h"

#include "test_build.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace vcplatform {
namespace {

constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();

// Bytes of the big blocks handed out and not yet given back.
std::atomic<std::uint64_t> claimed{0};

// The value of a "Name: N kB" line of /proc/meminfo, in bytes; 0 when missing.
std::uint64_t meminfo_bytes(const std::string& text, const char* name) {
    const std::size_t at = text.find(name);
    if (at == std::string::npos) return 0;
    return std::strtoull(text.c_str() + at + std::strlen(name), nullptr, 10) * 1024;
}

std::string file_text(const std::string& path) {
    std::ifstream in(test_build::memory_facts_root() + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file holding one number, or "max" (unlimited); `missing` when there is no such file.
std::uint64_t number_in(const std::string& path, std::uint64_t missing) {
    const std::string text = file_text(path);
    if (text.empty()) return missing;
    if (text.compare(0, 3, "max") == 0) return unlimited;
    return std::strtoull(text.c_str(), nullptr, 10);
}

// The value of a "name N" line of a cgroup's memory.stat; 0 when missing.
std::uint64_t stat_value(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    std::string key;
    std::uint64_t value = 0;
    while (lines >> key >> value)
        if (key == name) return value;
    return 0;
}

// What a cgroup with this limit and usage can still give: the page cache it holds is reclaimed first.
std::uint64_t cgroup_headroom(std::uint64_t limit, std::uint64_t usage, std::uint64_t cache) {
    if (limit == unlimited) return unlimited;
    const std::uint64_t held = usage > cache ? usage - cache : 0;
    return limit > held ? limit - held : 0;
}

// The least headroom of the memory cgroups the process is in and their parents, version 2 and version 1.
std::uint64_t cgroups_headroom() {
    std::uint64_t least = unlimited;
    std::istringstream lines(file_text("/proc/self/cgroup"));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        const bool v2 = controllers.empty(), v1 = controllers.find("memory") != std::string::npos;
        if (!v2 && !v1) continue;
        const std::string root = v2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
        // Each level up to the root may hold a tighter limit.
        for (;;) {
            const std::string folder = root + (path == "/" ? "" : path);
            const std::string stat = file_text(folder + "/memory.stat");
            const std::uint64_t headroom =
                v2 ? cgroup_headroom(number_in(folder + "/memory.max", unlimited),
                                     number_in(folder + "/memory.current", 0), stat_value(stat, "file"))
                   : cgroup_headroom(number_in(folder + "/memory.limit_in_bytes", unlimited),
                                     number_in(folder + "/memory.usage_in_bytes", 0), stat_value(stat, "cache"));
            least = std::min(least, headroom);
            if (path.empty() || path == "/") break;
            path = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
        }
    }
    return least;
}

std::uint64_t resident_bytes() {
    std::istringstream statm(file_text("/proc/self/statm"));
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident) || resident <= 0) return 0;
    return std::uint64_t(resident) * std::uint64_t(sysconf(_SC_PAGESIZE));
}

// What the process may hold in all: what it holds now plus what the system and its cgroups can still give.
std::uint64_t reach() {
    const std::string meminfo = file_text("/proc/meminfo");
    std::uint64_t free = unlimited;
    if (!meminfo.empty()) free = meminfo_bytes(meminfo, "MemAvailable:") + meminfo_bytes(meminfo, "SwapFree:");
    free = std::min(free, cgroups_headroom());
    if (free == unlimited) return unlimited;
    return free + resident_bytes();
}

}  // namespace

bool claim_block(std::size_t bytes) {
    if (bytes < weighed_block_bytes) return true;
    const std::uint64_t held = claimed.fetch_add(bytes) + bytes;
    if (held <= reach()) return true;
    claimed.fetch_sub(bytes);
    return false;
}

void hold_block(std::size_t bytes) {
    if (bytes >= weighed_block_bytes) claimed.fetch_add(bytes);
}

std::size_t held_block_bytes() { return static_cast<std::size_t>(claimed.load()); }

void unclaim_block(std::size_t bytes) {
    if (bytes >= weighed_block_bytes) claimed.fetch_sub(bytes);
}

}  // namespace vcplatform
