// load_memory and load_memory_page: load_file and load_file_page for a file's bytes, decoded by GDI+ from
// a stream over a copy of them.
#include "../frame/failure_record.h"
#include "../frame/memory_stream.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {

int CVellumcraft::load_memory(const void* bytes, SIZE_T length) {
    MemoryStream stream;
    const int opened = stream.open_copy(bytes, length);
    if (opened != status_ok) return failure::settle(opened);
    // Disposed of before the stream is let go: GDI+ may read from the stream for as long as the bitmap lives.
    SetLastError(0);
    Gdiplus::Bitmap decoded(stream.get(), FALSE);
    return failure::settle(import_bitmap(decoded));
}

int CVellumcraft::load_memory_page(const void* bytes, SIZE_T length, UINT page) {
    UINT orientation = 1;
    return load_memory(bytes, length, load_options{page}, orientation);
}

}  // namespace Vellumcrafting
