/*
 * Builds a TIFF of several pages through one libtiff handle that stays open from the constructor
 * until finish(). add() tries copy() first for a page with a source and no changes; copy() moves
 * the tags and then the coded strips or tiles from the source's handle to this one. When copy()
 * returns ok with its flag still false, add() settles the page and encodes it into the same
 * handle. Both routes end in one directory write, which closes the page before the next begins.
 * The tag helpers count a tag the source lacks as success, so false from them means that the
 * output refused a value.
 */
#include "tiff_document.h"

#include <cstring>
#include <new>
#include <vector>

#include "../common/decoders.h"
#include "../common/image_file.h"
#include "tiff_codec.h"
#include "tiff_pages.h"
#include "tiff_handles.h"

namespace vcplatform {
namespace {

// Value must be exactly the type libtiff keeps for the tag: TIFFGetField takes untyped arguments
// and writes through the pointer, so a wrong width would overrun the variable or leave part of it
// unset.
template <class Value>
bool copy_field(TIFF* in, TIFF* out, ttag_t tag) {
    Value value{};
    return !TIFFGetField(in, tag, &value) || TIFFSetField(out, tag, value);
}

// The text belongs to the input handle; TIFFSetField takes its own copy, so nothing is freed here.
bool copy_text(TIFF* in, TIFF* out, ttag_t tag) {
    const char* text = nullptr;
    return !TIFFGetField(in, tag, &text) || !text || TIFFSetField(out, tag, text);
}

// Tags whose value is a count and the bytes it counts.
bool copy_counted_bytes(TIFF* in, TIFF* out, ttag_t tag) {
    uint32_t count = 0;
    void* data = nullptr;
    return !TIFFGetField(in, tag, &count, &data) || !data || TIFFSetField(out, tag, count, data);
}

// Needs SAMPLESPERPIXEL set on the output first, as libtiff refuses more extra samples than the
// page has samples.
bool copy_extra_samples(TIFF* in, TIFF* out) {
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    return !TIFFGetField(in, TIFFTAG_EXTRASAMPLES, &count, &kinds) ||
           TIFFSetField(out, TIFFTAG_EXTRASAMPLES, count, kinds);
}

// Needs BITSPERSAMPLE set on the output first: libtiff takes the length of each of the three
// tables from it, 256 entries at 8 bits.
bool copy_colour_map(TIFF* in, TIFF* out) {
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    return !TIFFGetField(in, TIFFTAG_COLORMAP, &red, &green, &blue) ||
           TIFFSetField(out, TIFFTAG_COLORMAP, red, green, blue);
}

bool copy_pair(TIFF* in, TIFF* out, ttag_t tag) {
    uint16_t first = 0, second = 0;
    return !TIFFGetField(in, tag, &first, &second) || TIFFSetField(out, tag, first, second);
}

bool copy_reference_black_white(TIFF* in, TIFF* out) {
    float* values = nullptr;
    return !TIFFGetField(in, TIFFTAG_REFERENCEBLACKWHITE, &values) || !values ||
           TIFFSetField(out, TIFFTAG_REFERENCEBLACKWHITE, values);
}

// The tags that say what the page's data are and how it is shown. The compression comes first: the
// tags of its codec (predictor, fax options, JPEG tables) exist only once it is set.
bool copy_page_tags(TIFF* in, TIFF* out, bool tiled) {
    bool copied = copy_field<uint16_t>(in, out, TIFFTAG_COMPRESSION);
    for (ttag_t tag : {TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH, TIFFTAG_SUBFILETYPE})
        copied = copied && copy_field<uint32_t>(in, out, tag);
    // The coded bytes are moved unaltered, so the tags that tell how to read them, such as fill
    // order, planar layout and predictor, must go with them.
    for (ttag_t tag : {TIFFTAG_BITSPERSAMPLE, TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_PHOTOMETRIC, TIFFTAG_FILLORDER,
                       TIFFTAG_PLANARCONFIG, TIFFTAG_ORIENTATION, TIFFTAG_RESOLUTIONUNIT, TIFFTAG_SAMPLEFORMAT,
                       TIFFTAG_PREDICTOR, TIFFTAG_THRESHHOLDING, TIFFTAG_YCBCRPOSITIONING, TIFFTAG_INKSET})
        copied = copied && copy_field<uint16_t>(in, out, tag);
    for (ttag_t tag : {TIFFTAG_T4OPTIONS, TIFFTAG_T6OPTIONS}) copied = copied && copy_field<uint32_t>(in, out, tag);
    for (ttag_t tag : {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION, TIFFTAG_XPOSITION, TIFFTAG_YPOSITION})
        copied = copied && copy_field<float>(in, out, tag);
    for (ttag_t tag : {TIFFTAG_DOCUMENTNAME, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE, TIFFTAG_MODEL, TIFFTAG_SOFTWARE,
                       TIFFTAG_DATETIME, TIFFTAG_ARTIST, TIFFTAG_HOSTCOMPUTER, TIFFTAG_PAGENAME, TIFFTAG_COPYRIGHT})
        copied = copied && copy_text(in, out, tag);
    copied = copied && copy_extra_samples(in, out) && copy_colour_map(in, out) &&
             copy_pair(in, out, TIFFTAG_YCBCRSUBSAMPLING) && copy_reference_black_white(in, out) &&
             copy_counted_bytes(in, out, TIFFTAG_JPEGTABLES) && copy_counted_bytes(in, out, TIFFTAG_ICCPROFILE);
    // Pieces are copied by index, so the output needs the same piece geometry: with 1000 rows a
    // strip, strip 2 must start at row 2000 in both files.
    if (tiled)
        return copied && copy_field<uint32_t>(in, out, TIFFTAG_TILEWIDTH) &&
               copy_field<uint32_t>(in, out, TIFFTAG_TILELENGTH);
    return copied && copy_field<uint32_t>(in, out, TIFFTAG_ROWSPERSTRIP);
}

// Every strip or tile, as its bytes lie in the file.
bool copy_raw_pieces(TIFF* in, TIFF* out, bool tiled) {
    // With separate planes the count covers the pieces of every plane, so one loop reaches them
    // all.
    const uint32_t pieces = tiled ? TIFFNumberOfTiles(in) : TIFFNumberOfStrips(in);
    uint64_t* lengths = nullptr;
    if (!TIFFGetField(in, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &lengths) || !lengths) return false;
    // One buffer serves all pieces, so memory follows the largest piece and not the page.
    std::vector<BYTE> piece;
    for (uint32_t i = 0; i < pieces; ++i) {
        if (lengths[i] == 0) continue;  // a piece with no data stays without
        // A length comes from the file and sizes the buffer, so one above 2 GiB fails the copy
        // before memory is asked for.
        if (lengths[i] > (uint64_t(1) << 31)) return false;
        piece.resize(static_cast<std::size_t>(lengths[i]));
        const tmsize_t size = static_cast<tmsize_t>(piece.size());
        const tmsize_t got =
            tiled ? TIFFReadRawTile(in, i, piece.data(), size) : TIFFReadRawStrip(in, i, piece.data(), size);
        if (got != size) return false;
        const tmsize_t put =
            tiled ? TIFFWriteRawTile(out, i, piece.data(), size) : TIFFWriteRawStrip(out, i, piece.data(), size);
        if (put != size) return false;
    }
    return true;
}

}  // namespace

// Without options or a ready file, tiff_ stays null and ready() reports false.
TiffDocument::TiffDocument(int fd) : options_(silent_tiff_options()), file_(fd) {
    if (options_ && file_.ready()) tiff_ = file_.open(options_.get());
}

// Runs before the members are destroyed, so the file and options the handle was opened with still
// exist while it closes. After finish() the pointer is null and nothing is closed twice.
TiffDocument::~TiffDocument() {
    if (tiff_) TIFFClose(tiff_);
}

Outcome TiffDocument::add(Picture& page, const EncodeSettings& settings) {
    bool copied = false;
    if (page.source() && !page.changed_since_decoding && !page.turn_pending()) {
        const Outcome status = copy(page, settings, copied);
        if (status != Outcome::ok) return status;
    }
    if (!copied) {
        Outcome status = page.settle();
        if (status == Outcome::ok) status = write_tiff_page(tiff_, page, settings, options_.get());
        if (status != Outcome::ok) return status;
    }
    // Also resets the handle to an empty directory, so no tag of this page carries over to the
    // next.
    return TIFFWriteDirectory(tiff_) ? Outcome::ok : Outcome::win32_error;
}

// Returning ok with `copied` false asks add() to encode the page; up to that point the output
// handle is untouched. An error ends the add.
Outcome TiffDocument::copy(const Picture& page, const EncodeSettings& settings, bool& copied) {
    codecs::ImageFile file;
    const Outcome opened = page.source()->reopen(file);
    if (opened != Outcome::ok) return opened;
    std::uint32_t pages = 0;
    std::shared_ptr<const std::vector<std::uint64_t>> ifds;
    // A frame of another format is no TIFF page to copy: it is encoded from its pixels.
    if (codecs::count_tiff_pages(file, pages, &ifds) != Outcome::ok) return Outcome::ok;
    // The reopened file is counted afresh; with 3 pages, frames 0 to 2 pass.
    if (page.frame() >= pages) return Outcome::win32_error;
    file.seek(0);
    const codecs::TiffHandle handle = codecs::open_tiff(file, ifds && page.frame() > 0 ? (*ifds)[page.frame()] : 0);
    TIFF* in = handle.get();
    if (!in || (page.frame() > 0 && !ifds && !TIFFSetDirectory(in, static_cast<tdir_t>(page.frame()))))
        return file.io_failed() ? Outcome::win32_error : Outcome::generic_error;
    uint16_t compression = COMPRESSION_NONE, bits = 1, samples = 1;
    TIFFGetFieldDefaulted(in, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(in, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(in, TIFFTAG_SAMPLESPERPIXEL, &samples);
    // Standard compression and depth 0 accept whatever the page has, so a Group 4 page stays Group
    // 4. Otherwise both must match: depth 24 fits 3 samples of 8 bits, while 4 such samples make
    // 32 and the page is encoded instead.
    if ((settings.compression != TiffCompression::standard &&
         libtiff_compression(settings.compression) != compression) ||
        (settings.depth != 0 && settings.depth != UINT(bits) * samples))
        return Outcome::ok;
    const bool tiled = TIFFIsTiled(in);
    // Tags go first, since libtiff needs the page's size and layout to place raw pieces. A failure
    // here may leave the output page partly set, so it is returned as an error and not as a page
    // to encode.
    if (!copy_page_tags(in, tiff_, tiled) || !copy_raw_pieces(in, tiff_, tiled))
        return file.io_failed() ? Outcome::win32_error : Outcome::generic_error;
    copied = true;
    return Outcome::ok;
}

Outcome TiffDocument::finish() {
    if (!tiff_) return Outcome::win32_error;
    // Each page's directory is written already; closing writes nothing more.
    TIFFClose(tiff_);
    // Keeps the destructor from closing the handle again, and makes a second finish() fail.
    // TIFFClose returns nothing, so the outcome is taken from the file writer.
    tiff_ = nullptr;
    return file_.finish() ? Outcome::ok : Outcome::win32_error;
}

// Null means that memory ran out or the handle did not open; a document that is not ready is
// destroyed on return.
std::unique_ptr<PageDocument> open_tiff_document(int fd) {
    std::unique_ptr<TiffDocument> document(new (std::nothrow) TiffDocument(fd));
    if (!document || !document->ready()) return nullptr;
    return document;
}

}  // namespace vcplatform
