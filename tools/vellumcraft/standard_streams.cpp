#include "standard_streams.h"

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

}  // namespace

bool read_standard_input(std::vector<BYTE>& bytes) {
    binary_mode(stdin);
    bytes.clear();
    BYTE chunk[64 * 1024];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, stdin);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) return !std::ferror(stdin);
    }
}

bool write_standard_output(const BYTE* bytes, std::size_t size) {
    binary_mode(stdout);
    return std::fwrite(bytes, 1, size, stdout) == size && std::fflush(stdout) == 0;
}

}  // namespace vctool
