// The TIFF reader walks the directories of a classic TIFF to the page asked for and reads the tags that
// decide whether its strips are G4 data PDF's CCITT filter decodes as they are.
#include <set>

#include "carried_pages.h"

namespace Vellumcrafting::pdf {
namespace {

// A directory entry is a tag (2 bytes), a type (2), a count (4) and a value or offset (4).
constexpr DWORD entry_size = 12;
constexpr WORD most_entries = 4096;  // far more tags than any page has; a directory claiming more is damage
// Bounds what a damaged count can make read_numbers allocate: at most 4 MiB of raw LONG values.
constexpr DWORD most_strips = 1u << 20;

enum Tag : WORD {
    tag_width = 256,
    tag_length = 257,
    tag_bits = 258,
    tag_compression = 259,
    tag_photometric = 262,
    tag_fill_order = 266,
    tag_strip_offsets = 273,
    tag_orientation = 274,
    tag_samples = 277,
    tag_rows_per_strip = 278,
    tag_strip_byte_counts = 279,
    tag_x_resolution = 282,
    tag_y_resolution = 283,
    tag_planar = 284,
    tag_t6_options = 293,
    tag_resolution_unit = 296,
    tag_tile_width = 322,
};
enum Type : WORD { type_short = 3, type_long = 4, type_rational = 5 };
constexpr DWORD compression_g4 = 4;
constexpr DWORD t6_uncompressed_mode = 2;

// Reads numbers at absolute positions in the file's own byte order, which begin() must settle
// before anything else is read. It keeps a reference, so the source has to outlive it.
class TiffBytes {
public:
    explicit TiffBytes(ByteSource& source) : source_(source) {}
    // Reads the header, or takes the byte order known from an earlier page of the file.
    bool begin(TiffPagePlace& place) {
        // A nonzero directory means an earlier page of this file was found, so its header was
        // already checked and is not read again.
        if (place.directory != 0) {
            little_ = place.little_endian;
            return true;
        }
        BYTE h[4];
        if (!source_.read_at(0, h, 4)) return false;
        if (h[0] == 'I' && h[1] == 'I')
            little_ = true;
        else if (h[0] != 'M' || h[1] != 'M')
            return false;
        // word() depends on the byte order, so that is settled before the 42 is read: the bytes 2A
        // 00 after II, or 00 2A after MM.
        place.little_endian = little_;
        return word(h + 2) == 42;  // BigTIFF (43) is left to the decoder
    }
    WORD word(const BYTE* b) const {
        return little_ ? static_cast<WORD>(b[0] | (b[1] << 8)) : static_cast<WORD>((b[0] << 8) | b[1]);
    }
    DWORD dword(const BYTE* b) const {
        return little_ ? DWORD{b[0]} | (DWORD{b[1]} << 8) | (DWORD{b[2]} << 16) | (DWORD{b[3]} << 24)
                       : big_endian_32(b);
    }
    bool read_word(ULONGLONG at, WORD& value) {
        BYTE b[2];
        if (!source_.read_at(at, b, 2)) return false;
        value = word(b);
        return true;
    }
    bool read_dword(ULONGLONG at, DWORD& value) {
        BYTE b[4];
        if (!source_.read_at(at, b, 4)) return false;
        value = dword(b);
        return true;
    }
    ByteSource& source() { return source_; }

private:
    ByteSource& source_;
    bool little_ = true;
};

// One directory entry: a tag's type, count and its value or the offset of its values.
struct Entry {
    // Type and count are already in native order, but the four value bytes stay as the file has
    // them, since only the type tells how to read them.
    WORD type = 0;
    DWORD count = 0;
    BYTE value[4] = {};
};

// The values of a SHORT or LONG entry, inline or at their offset, all within the file.
bool read_numbers(TiffBytes& tiff, const Entry& e, std::vector<DWORD>& numbers, DWORD most) {
    if ((e.type != type_short && e.type != type_long) || e.count == 0 || e.count > most) return false;
    const DWORD size = e.type == type_short ? 2 : 4;
    const ULONGLONG bytes = ULONGLONG{size} * e.count;
    std::vector<BYTE> raw(static_cast<std::size_t>(bytes));
    // Values of four bytes or fewer sit in the entry itself, from its first byte on in either byte
    // order. Two SHORTs (4 bytes) are inline; three (6 bytes) lie at the offset.
    if (bytes <= 4) {
        for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = e.value[i];
    } else if (!tiff.source().read_at(tiff.dword(e.value), raw.data(), static_cast<DWORD>(bytes))) {
        return false;
    }
    numbers.resize(e.count);
    for (DWORD i = 0; i < e.count; ++i)
        numbers[i] = size == 2 ? tiff.word(raw.data() + 2 * i) : tiff.dword(raw.data() + 4 * i);
    return true;
}

bool read_number(TiffBytes& tiff, const Entry& e, DWORD& number) {
    std::vector<DWORD> one;
    // The count must be exactly 1, which also turns away a page with several samples whose bits
    // tag lists one value for each.
    if (e.count != 1 || !read_numbers(tiff, e, one, 1)) return false;
    number = one[0];
    return true;
}

// A rational takes eight bytes and so is never inline: the entry's value is the offset of
// numerator and denominator. A zero denominator gives 0, which the page takes as no resolution.
bool read_rational(TiffBytes& tiff, const Entry& e, double& value) {
    if (e.type != type_rational || e.count != 1) return false;
    DWORD numerator = 0, denominator = 0;
    const ULONGLONG at = tiff.dword(e.value);
    if (!tiff.read_dword(at, numerator) || !tiff.read_dword(at + 4, denominator)) return false;
    value = denominator ? static_cast<double>(numerator) / denominator : 0.0;
    return true;
}

// The directory of a page, from the place given when it lies at or before the page, else from the first.
bool find_directory(TiffBytes& tiff, UINT page, TiffPagePlace& place) {
    UINT at_page = 0;
    DWORD directory = 0;
    // Directories link forward only, so a remembered place helps only for its own page or a later
    // one: from page 4, page 6 is two steps away, while page 2 needs the walk from the header's
    // offset at byte 4.
    if (place.directory != 0 && place.page <= page) {
        at_page = place.page;
        directory = static_cast<DWORD>(place.directory);
    } else if (!tiff.read_dword(4, directory)) {
        return false;
    }
    place.past_last = false;
    std::set<DWORD> seen;  // a chain that loops back is damage
    for (; at_page < page; ++at_page) {
        WORD entries = 0;
        if (directory == 0 || !seen.insert(directory).second || !tiff.read_word(directory, entries)) return false;
        // The next directory's offset follows the entries: a directory at 8 with 10 entries has it
        // at 8 + 2 + 120 = 130. The position is computed before the call overwrites directory.
        if (!tiff.read_dword(ULONGLONG{directory} + 2 + ULONGLONG{entries} * entry_size, directory)) return false;
        if (directory == 0) {  // the chain ends whole: page at_page + 1, and the one asked for, are not there
            place.past_last = true;
            return false;
        }
    }
    // Reached with 0 only when the header itself names no first directory; the loop has already
    // dealt with a chain that ends.
    if (directory == 0) return false;
    // The place moves only once the page's directory is found, so a failed search leaves the last
    // good page and directory for the next call.
    place.page = page;
    place.directory = directory;
    return true;
}

}  // namespace

bool read_g4_tiff_page(ByteSource& source, UINT page, PageImages& images, TiffPagePlace& place) {
    TiffBytes tiff(source);
    if (!tiff.begin(place) || !find_directory(tiff, page, place)) return false;
    const ULONGLONG directory = place.directory;
    WORD count = 0;
    if (!tiff.read_word(directory, count) || count == 0 || count > most_entries) return false;
    // With the count bounded above, the table is at most 4096 * 12 = 49152 bytes and is read in
    // one go.
    std::vector<BYTE> table(ULONGLONG{count} * entry_size);
    if (!source.read_at(directory + 2, table.data(), static_cast<DWORD>(table.size()))) return false;

    // These values stand when a tag is absent. Width, length, compression and photometric start at
    // values the checks below refuse, so those tags must be present; the others start at values
    // that pass. The largest rows_per_strip makes the whole page one strip.
    DWORD width = 0, length = 0, bits = 1, compression = 1, photometric = 99, fill_order = 1, orientation = 1;
    DWORD samples = 1, rows_per_strip = 0xFFFFFFFFu, planar = 1, t6_options = 0, unit = 2;
    double x_resolution = 0, y_resolution = 0;
    std::vector<DWORD> offsets, byte_counts;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* raw = table.data() + ULONGLONG{i} * entry_size;
        Entry e;
        const WORD tag = tiff.word(raw);
        e.type = tiff.word(raw + 2);
        e.count = tiff.dword(raw + 4);
        for (int b = 0; b < 4; ++b) e.value[b] = raw[8 + b];
        bool read = true;
        switch (tag) {
            case tag_width:
                read = read_number(tiff, e, width);
                break;
            case tag_length:
                read = read_number(tiff, e, length);
                break;
            case tag_bits:
                read = read_number(tiff, e, bits);
                break;
            case tag_compression:
                read = read_number(tiff, e, compression);
                break;
            case tag_photometric:
                read = read_number(tiff, e, photometric);
                break;
            case tag_fill_order:
                read = read_number(tiff, e, fill_order);
                break;
            case tag_orientation:
                read = read_number(tiff, e, orientation);
                break;
            case tag_samples:
                read = read_number(tiff, e, samples);
                break;
            case tag_rows_per_strip:
                read = read_number(tiff, e, rows_per_strip);
                break;
            case tag_planar:
                read = read_number(tiff, e, planar);
                break;
            case tag_t6_options:
                read = read_number(tiff, e, t6_options);
                break;
            case tag_resolution_unit:
                read = read_number(tiff, e, unit);
                break;
            case tag_x_resolution:
                read = read_rational(tiff, e, x_resolution);
                break;
            case tag_y_resolution:
                read = read_rational(tiff, e, y_resolution);
                break;
            case tag_strip_offsets:
                read = read_numbers(tiff, e, offsets, most_strips);
                break;
            case tag_strip_byte_counts:
                read = read_numbers(tiff, e, byte_counts, most_strips);
                break;
            case tag_tile_width:
                return false;  // tiles
            default:
                break;
        }
        // A tag listed above that can't be read refuses the page rather than falling back to its
        // default; tags not listed are passed over unread.
        if (!read) return false;
    }
    // The strips are carried as they lie, so nothing here can reverse their bits, turn the page or
    // convert samples; a page needing that is refused.
    if (compression != compression_g4 || bits != 1 || samples != 1 || fill_order != 1 || orientation != 1) return false;
    // Both planar layouts, 1 and 2, pass because with a single sample they store the same data.
    if ((photometric != 0 && photometric != 1) || (t6_options & t6_uncompressed_mode) || planar > 2) return false;
    if (width == 0 || length == 0 || rows_per_strip == 0) return false;
    // Rounds up in 64 bits, so the default rows_per_strip can't overflow the sum. A length of 1000
    // at 300 rows a strip gives 1299 / 300 = 4 strips, and both lists must have exactly that many
    // values.
    const ULONGLONG strips = (ULONGLONG{length} + rows_per_strip - 1) / rows_per_strip;
    if (offsets.size() != strips || byte_counts.size() != strips) return false;

    for (ULONGLONG s = 0; s < strips; ++s) {
        if (byte_counts[s] == 0 || !source.holds(offsets[s], byte_counts[s])) return false;
        // Each strip is coded on its own, so it becomes an image of its own, stacked in file
        // order.
        PdfImage image;
        image.filter = Filter::ccitt_g4;
        image.colour = ColourSpace::grey;
        image.bits_per_component = 1;
        image.components = 1;
        image.width = width;
        const ULONGLONG first_row = s * rows_per_strip;
        // The last strip holds only the rows left over: for 1000 rows at 300 a strip, strip 3
        // starts at row 900 and has 100.
        image.height = static_cast<DWORD>(length - first_row < rows_per_strip ? length - first_row : rows_per_strip);
        image.black_is_1 = photometric == 1;
        image.extents.push_back({offsets[s], byte_counts[s]});
        images.images.push_back(std::move(image));
    }
    // Unit 2 is the inch and 3 the centimetre, so 118 per centimetre becomes 118 * 2.54 = 299.72
    // dpi. Any other unit gives 0, no resolution.
    const double per_inch = unit == 2 ? 1.0 : unit == 3 ? 2.54 : 0.0;
    images.dpi_x = x_resolution * per_inch;
    images.dpi_y = y_resolution * per_inch;
    return true;
}

}  // namespace Vellumcrafting::pdf
