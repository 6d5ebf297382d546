/*
 * Opens read-only libtiff handles whose input comes through callbacks on a TiffSource, the client
 * data that libtiff hands back to each of them. An opener fills the source, prepares the
 * substitute header link, then calls libtiff, which reads the header during the open. From there
 * reads go either through the file's own position or through a worker's separate one, and both lay
 * the link over the bytes read. Fax messages come back through the same source as its damage flag.
 */
#include "tiff_handles.h"

#include <cstdarg>
#include <cstring>
#include <new>

namespace vcplatform::codecs {
namespace {

// No single allocation by libtiff on behalf of one file may exceed this.
constexpr tmsize_t libtiff_allocation_cap = tmsize_t(1) << 31;

// libtiff's fax decoders report a damaged code word or line and go on with the rows they could make,
// filled out: the page is then damaged, not decoded.
int note_damage(TIFF* tiff, void*, const char* module, const char*, va_list) {
    // The message may come without a handle or a module name, so both are tested before use.
    if (tiff && module && std::strncmp(module, "Fax", 3) == 0)
        static_cast<TiffSource*>(TIFFClientdata(tiff))->damaged = true;
    // Nonzero tells libtiff that the message is dealt with, so its global handlers stay silent.
    return 1;
}

tsize_t write_proc(thandle_t, tdata_t, tsize_t) { return -1; }
int close_proc(thandle_t) { return 0; }
// Zero means no mapping, which leaves libtiff to fetch everything through the read callback.
int map_proc(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmap_proc(thandle_t, tdata_t, toff_t) {}

// Offsets are unsigned, so a backward seek relies on wrapping: from position 100, an offset of -4
// arrives as 2^64 - 4 and the sum is 96.
std::uint64_t seek_base(int whence, std::uint64_t position, std::uint64_t size) {
    return whence == SEEK_CUR ? position : whence == SEEK_END ? size : 0;
}

// The link's bytes over those read at `position`.
void overlay_link(const FirstIfdLink& link, std::uint64_t position, BYTE* out, std::size_t got) {
    // Tested byte by byte because a read may cover only part of the link: with the link at 4, six
    // bytes read from 0 take just its first two. A length of 0 changes nothing.
    for (unsigned i = 0; i < link.length; ++i)
        if (link.at + i >= position && link.at + i < position + got) out[link.at + i - position] = link.bytes[i];
}

tsize_t buffered_read(thandle_t handle, tdata_t out, tsize_t size) {
    if (size <= 0) return 0;
    auto* source = static_cast<TiffSource*>(handle);
    const std::uint64_t position = source->file->position();
    const std::size_t got = source->file->read(out, static_cast<std::size_t>(size));
    overlay_link(source->link, position, static_cast<BYTE*>(out), got);
    return static_cast<tsize_t>(got);
}
toff_t buffered_seek(thandle_t handle, toff_t offset, int whence) {
    ImageFile* file = static_cast<TiffSource*>(handle)->file;
    file->seek(seek_base(whence, file->position(), file->size()) + offset);
    return file->position();
}
toff_t buffered_size(thandle_t handle) { return static_cast<TiffSource*>(handle)->file->size(); }

tsize_t shared_read(thandle_t handle, tdata_t out, tsize_t size) {
    auto* source = static_cast<TiffSource*>(handle);
    SharedFileReader* reader = source->shared;
    if (size <= 0 || reader->position >= reader->file.size()) return 0;
    // Kept from before the advance, since the overlay needs the place where these bytes began.
    const std::uint64_t position = reader->position;
    const std::size_t got =
        reader->file.read_concurrently(reader->position, out, static_cast<std::size_t>(size), reader->io_failed);
    reader->position += got;
    overlay_link(source->link, position, static_cast<BYTE*>(out), got);
    return static_cast<tsize_t>(got);
}
toff_t shared_seek(thandle_t handle, toff_t offset, int whence) {
    SharedFileReader* reader = static_cast<TiffSource*>(handle)->shared;
    reader->position = seek_base(whence, reader->position, reader->file.size()) + offset;
    return reader->position;
}
toff_t shared_size(thandle_t handle) { return static_cast<TiffSource*>(handle)->shared->file.size(); }

// The link to the IFD at `first_ifd` in the header's order and width; none for 0. False when the header
// can't be read.
bool link_to(const ImageFile& file, std::uint64_t first_ifd, FirstIfdLink& link) {
    // The link keeps its length of 0, so the header is read as it stands.
    if (first_ifd == 0) return true;
    BYTE header[4];
    bool failed = false;
    if (file.read_concurrently(0, header, 4, failed) != 4) return false;
    // The version number follows the two order marks, its low byte last in big-endian order: 43 is
    // at header[3] after MM, at header[2] after II.
    const bool big_endian = header[0] == 'M', big_tiff = header[big_endian ? 3 : 2] == 43;
    link.at = big_tiff ? 8 : 4;
    link.length = big_tiff ? 8 : 4;
    // For 0x1234 in a 4-byte link this gives 34 12 00 00, or 00 00 12 34 when big-endian.
    for (unsigned i = 0; i < link.length; ++i)
        link.bytes[big_endian ? link.length - 1 - i : i] = static_cast<BYTE>(first_ifd >> (8 * i));
    return true;
}

// Owns the open options for the length of one open call; libtiff copies what it needs from them.
// get() is null when the allocation failed, which the openers check.
class Options {
public:
    Options() : options_(TIFFOpenOptionsAlloc()) {
        if (!options_) return;
        TIFFOpenOptionsSetErrorHandlerExtR(options_, note_damage, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options_, note_damage, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options_, libtiff_allocation_cap);
    }
    ~Options() {
        if (options_) TIFFOpenOptionsFree(options_);
    }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    TIFFOpenOptions* get() const { return options_; }

private:
    TIFFOpenOptions* options_;
};

}  // namespace

TiffHandle open_tiff(ImageFile& file, std::uint64_t first_ifd) {
    const Options options;
    // Worker threads open handles too: nothing here may throw.
    std::unique_ptr<TiffSource> source(new (std::nothrow) TiffSource());
    if (!source) return TiffHandle();
    source->file = &file;
    // The link must be in place before the open, which already reads the header.
    if (!options.get() || !link_to(file, first_ifd, source->link)) return TiffHandle();
    // The m in the mode turns memory mapping off; mapped bytes would bypass the overlay.
    TIFF* tiff = TIFFClientOpenExt("image", "rm", source.get(), buffered_read, write_proc, buffered_seek, close_proc,
                                   buffered_size, map_proc, unmap_proc, options.get());
    // The source moves into the holder at an unchanged heap address, so libtiff's pointer to it
    // stays good; after a refusal it is freed here.
    return tiff ? TiffHandle(tiff, std::move(source)) : TiffHandle();
}

TiffHandle open_tiff_shared(SharedFileReader& reader, std::uint64_t first_ifd) {
    const Options options;
    // Worker threads open handles too: nothing here may throw.
    std::unique_ptr<TiffSource> source(new (std::nothrow) TiffSource());
    if (!source) return TiffHandle();
    source->shared = &reader;
    if (!options.get() || !link_to(reader.file, first_ifd, source->link)) return TiffHandle();
    TIFF* tiff = TIFFClientOpenExt("image", "rm", source.get(), shared_read, write_proc, shared_seek, close_proc,
                                   shared_size, map_proc, unmap_proc, options.get());
    return tiff ? TiffHandle(tiff, std::move(source)) : TiffHandle();
}

}  // namespace vcplatform::codecs
