// Decoding an image file, whatever its format.
#pragma once

#include <memory>

#include "../raster/picture.h"
#include "common/image_file.h"

namespace vcplatform::codecs {

// Opens the file, picks the decoder by the file's first bytes (never by its name) and decodes it. The file
// stays open as the picture's source, so that it can be decoded again whatever becomes of its name: a frame
// of it again (invalid_parameter when the file has no such frame, win32_error when it was written to in place
// since).
// A picture opened for its facts (Picture::facts_only) gets them and no pixels, its frames likewise.
Outcome decode_image_file(const char* path, Picture& bitmap);
// decode_image_file for a file's bytes held in memory, which stay the picture's source.
Outcome decode_image_memory(std::shared_ptr<const MemoryFile> memory, Picture& bitmap);

}  // namespace vcplatform::codecs
