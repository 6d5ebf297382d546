// save_memory: save_file's encoding, written into a stream over memory and copied into the host's file.
#include "../frame/memory_stream.h"
#include "Vellumcraft.h"
#include "format_description.h"

namespace Vellumcrafting {

int CVellumcraft::save_memory(CMemoryFile& file, save_mode mode) const {
    const WCHAR* description = format_description(mode);
    if (!description) return status_unsupported_save_mode;
    if (!image_DIB) return status_null_pointer;
    MemoryStream stream;
    const int opened = stream.open_empty();
    if (opened != status_ok) return opened;
    const int saved = save_DIB(nullptr, description, stream.get());
    if (saved != status_ok) return saved;
    return stream.copy_to(file);
}

}  // namespace Vellumcrafting
