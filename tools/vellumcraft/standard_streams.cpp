#include "standard_streams.h"

#include <sys/stat.h>

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vctool {
namespace {

// Windows' C runtime opens the standard streams in text mode, which would turn every 0x0a into 0x0d 0x0a.
void binary_mode(std::FILE* stream) {
#ifdef _WIN32
    _setmode(_fileno(stream), _O_BINARY);
#else
    (void)stream;
#endif
}

int descriptor_of(std::FILE* stream) {
#ifdef _WIN32
    return _fileno(stream);
#else
    return fileno(stream);
#endif
}

}  // namespace

bool read_standard_input(std::vector<BYTE>& bytes) {
    binary_mode(stdin);
    bytes.clear();
    // A file given as the input is read into room of its size at once; a pipe's bytes grow the room as they come.
    std::size_t room = std::size_t(64) << 10;
    struct stat facts;
    if (fstat(descriptor_of(stdin), &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_size > 0)
        room = static_cast<std::size_t>(facts.st_size) + 1;
    for (;;) {
        const std::size_t filled = bytes.size();
        bytes.resize(filled + room);
        const std::size_t got = std::fread(bytes.data() + filled, 1, room, stdin);
        bytes.resize(filled + got);
        if (got < room) return !std::ferror(stdin);
        room = bytes.size();
    }
}

bool write_standard_output(const BYTE* bytes, std::size_t size) {
    binary_mode(stdout);
    return std::fwrite(bytes, 1, size, stdout) == size && std::fflush(stdout) == 0;
}

}  // namespace vctool
