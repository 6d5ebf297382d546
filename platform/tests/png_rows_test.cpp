// The image data of 8-bit RGB PNG files, read by the stand-in's own row reader when the file is clean and
// by libpng when it is not: every filter, at widths that end a row on every byte of a pixel, and files
// damaged or merely unusual after their header. Data in pieces that stand alone, with their index after the
// data, reads the same with the index and without, at one thread or many, and an index that lies about the
// pieces changes nothing.
#include <gtest/gtest.h>
#include <vcplatform_seam.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::wide;

// Builds PNG files in memory from a computed picture, decodes them through the GDI+ entry points
// and compares the pixels with the same formula. pattern gives the colours, filtered_rows turns
// them into filtered scanlines, and deflated or pieced compresses those into a zlib stream. A
// Parts carries the stream and its surroundings to png_file, which frames them as chunks, and
// decode writes the file, loads it and checks it. A test damages a Parts, or the index beside it,
// before png_file runs, so chunk CRCs match the altered bytes unless a case breaks them on
// purpose.
class PngRows : public vcptest::GdiplusRunning {};

// The colour is a pure function of the position, so encoder and checker need share no buffer. The
// channels follow different formulas, so swapped channels or shifted rows show up: pattern(1, 1)
// has r = 48, g = 4 and b = (1 ^ 5) * 29 = 116, giving 0x300474.
unsigned pattern(UINT x, UINT y) {
    const unsigned r = (x * 37 + y * 11) & 255, g = (x * x + 3 * y) & 255, b = ((x ^ (y * 5)) * 29) & 255;
    return (r << 16) | (g << 8) | b;
}

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// Needs four bytes from at onwards. The cast to unsigned char keeps a byte of 0x80 or more from
// being sign-extended over the bytes already gathered.
std::uint32_t be32_at(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// The length field counts the data alone, while the CRC covers type and data. An empty chunk
// therefore still takes 12 bytes: length 0, four of type, four of CRC.
std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc);
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b. For a = 10, b = 20, c =
// 15 the estimate is 15, the distances are 5, 5 and 0, and c is chosen.
int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The rows of the pattern, row y filtered with filter y % 5.
std::string filtered_rows(UINT width, UINT height) {
    std::string out;
    // prev starts as zeros because PNG filters treat the row above the first as zero.
    std::vector<int> prev(3 * width, 0), cur(3 * width);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            const unsigned rgb = pattern(x, y);
            cur[3 * x] = (rgb >> 16) & 255, cur[3 * x + 1] = (rgb >> 8) & 255, cur[3 * x + 2] = rgb & 255;
        }
        const int filter = static_cast<int>(y % 5);
        out += static_cast<char>(filter);
        for (std::size_t i = 0; i < cur.size(); ++i) {
            // The neighbours are unfiltered values: a is the same channel one pixel to the left, b
            // the byte above, c the byte above a. The first three bytes of a row have no left
            // pixel and use 0.
            const int a = i >= 3 ? cur[i - 3] : 0, b = prev[i], c = i >= 3 ? prev[i - 3] : 0;
            const int predicted = filter == 1   ? a
                                  : filter == 2 ? b
                                  : filter == 3 ? (a + b) / 2
                                  : filter == 4 ? paeth(a, b, c)
                                                : 0;
            // Differences wrap modulo 256, as the decoder's addition does: 5 with a prediction of
            // 10 is stored as 251.
            out += static_cast<char>((cur[i] - predicted) & 255);
        }
        prev = cur;
    }
    return out;
}

// With positive window_bits zlib writes its own header and Adler-32 around the data. The output
// buffer has deflateBound's size, so a single Z_FINISH call must reach Z_STREAM_END.
std::string deflated(const std::string& raw, int window_bits = 15) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, raw.size()), '\0');
    // zlib's next_in may be a pointer to non-const; deflate only reads through it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct Parts {
    UINT width, height;
    std::string before_data;  // chunks between IHDR and the first IDAT
    std::string stream;       // the zlib stream
    // Must not be 0, or the loop in png_file would never advance.
    std::size_t idat_size;    // bytes of the stream in each IDAT
    std::string after_data;   // chunks between the last IDAT and IEND
    bool wrong_data_crc = false;
};

// The rows deflated in pieces that stand alone, starting at the given rows (the first 0): each raw deflate
// from an empty dictionary, ended by a full flush (the last by the stream's end), between a zlib header and
// the Adler-32 of all the rows. index holds the true index chunk's data.
struct Pieced {
    // index is a run of 16-byte entries, one per piece, of big-endian numbers: an 8-byte offset
    // into stream, a 4-byte compressed length and a 4-byte first row.
    std::string stream, index;
};
// line is the length of a filtered row with its filter byte, and first_rows must ascend. With line
// = 124 and rows 0, 5, 11, the second piece covers bytes 620 to 1363.
Pieced pieced(const std::string& rows, std::size_t line, const std::vector<UINT>& first_rows) {
    Pieced out;
    // The two header bytes count towards the offsets, so the first piece starts at offset 2.
    out.stream = "\x78\x01";
    for (std::size_t k = 0; k < first_rows.size(); ++k) {
        const bool last = k + 1 == first_rows.size();
        const std::size_t begin = first_rows[k] * line, end = last ? rows.size() : first_rows[k + 1] * line;
        z_stream z{};
        // Negative window bits give raw deflate, without the header and check sum that would
        // otherwise sit between the pieces.
        EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
        // The extra 16 bytes leave room for the empty stored block that a full flush appends.
        std::string piece(deflateBound(&z, end - begin) + 16, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rows.data() + begin));
        z.avail_in = static_cast<uInt>(end - begin);
        z.next_out = reinterpret_cast<Bytef*>(&piece[0]);
        z.avail_out = static_cast<uInt>(piece.size());
        // Only the last piece may carry the final-block mark; a decoder reading the joined stream
        // would stop at an earlier one.
        EXPECT_EQ(deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH), last ? Z_STREAM_END : Z_OK);
        piece.resize(z.total_out);
        deflateEnd(&z);
        // Must come before the piece is appended, since the stream's size at this point is the
        // piece's offset.
        out.index += be32(0) + be32(static_cast<std::uint32_t>(out.stream.size())) +
                     be32(static_cast<std::uint32_t>(piece.size())) + be32(first_rows[k]);
        out.stream += piece;
    }
    const auto* data = reinterpret_cast<const Bytef*>(rows.data());
    // The check sum is over the uncompressed rows, starting from 1 as Adler-32 does. The comma
    // operator appends it first and then returns out.
    return out.stream += be32(static_cast<std::uint32_t>(adler32(1, data, static_cast<uInt>(rows.size())))), out;
}

Parts clean(UINT width, UINT height) {
    return {width, height, "", deflated(filtered_rows(width, height)), 1000, "", false};
}

std::string png_file(const Parts& p) {
    std::string file = "\x89PNG\r\n\x1a\n";
    // The five bytes are bit depth 8, colour type 2 (RGB), then compression, filter and interlace
    // methods 0. The explicit length keeps the zero bytes in the string.
    file += chunk("IHDR", be32(p.width) + be32(p.height) + std::string("\x08\x02\x00\x00\x00", 5));
    file += p.before_data;
    for (std::size_t at = 0; at < p.stream.size(); at += p.idat_size) {
        file += chunk("IDAT", p.stream.substr(at, p.idat_size));
        // The last byte of the file so far is the end of this IDAT's CRC, so the data itself stays
        // intact.
        if (p.wrong_data_crc) file.back() ^= 1;
    }
    return file + p.after_data + chunk("IEND", "");
}

struct Result {
    Status status = GenericError;
    bool pattern_matches = false;
};

// Compares the picture twice, through single pixels and through a DIB section's memory.
// pattern_matches stays false when loading fails, and the first mismatch ends the comparison.
Result decode(const vcptest::Scratch& scratch, const std::string& bytes, UINT width, UINT height) {
    const std::string path = scratch.path("rows.png");
    vcptest::write_file(path, bytes);
    Result result;
    GpBitmap* bitmap = nullptr;
    result.status = DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(wide(path).c_str()), &bitmap);
    if (result.status != Ok) return result;
    // The size is checked first, so the loops below never ask for pixels of a bitmap with other
    // dimensions.
    result.pattern_matches = vcptest::width_of(bitmap) == width && vcptest::height_of(bitmap) == height;
    for (UINT y = 0; y < height && result.pattern_matches; ++y)
        for (UINT x = 0; x < width && result.pattern_matches; ++x)
            result.pattern_matches =
                vcptest::pixel_rgb(bitmap, static_cast<INT>(x), static_cast<INT>(y)) == pattern(x, y);
    // The section too: it takes the rows as they were decoded.
    HBITMAP section = nullptr;
    EXPECT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &section, 0xff000000), Ok);
    DIBSECTION d{};
    GetObjectA(section, sizeof d, &d);
    const auto* bits = static_cast<const BYTE*>(d.dsBm.bmBits);
    for (UINT y = 0; y < height && result.pattern_matches; ++y) {
        // The section is stored bottom-up: with height 23, page row 0 is row 22 in memory.
        const BYTE* row = bits + std::size_t(height - 1 - y) * d.dsBm.bmWidthBytes;
        for (UINT x = 0; x < width && result.pattern_matches; ++x) {
            // Bytes lie as blue, green, red, alpha, so this rebuilds the 0xRRGGBB that pattern
            // returns; alpha must be full.
            const unsigned bgr = row[4 * x] | (row[4 * x + 1] << 8) | (unsigned(row[4 * x + 2]) << 16);
            result.pattern_matches = bgr == pattern(x, y) && row[4 * x + 3] == 255;
        }
    }
    // bits points into the section's memory, so the section can go only after the comparison.
    DeleteObject(section);
    DllExports::GdipDisposeImage(bitmap);
    return result;
}

TEST_F(PngRows, EveryFilterAtEveryRowEndDecodesExactly) {
    vcptest::Scratch scratch;
    // 23 rows run through the five filters four times and more. At width 1 no byte has a left
    // neighbour.
    for (UINT width : {1u, 2u, 3u, 5u, 6u, 16u, 33u, 300u}) {
        SCOPED_TRACE(width);
        const Parts parts = clean(width, 23);
        const Result result = decode(scratch, png_file(parts), width, 23);
        EXPECT_EQ(result.status, Ok);
        EXPECT_TRUE(result.pattern_matches);
    }
}

TEST_F(PngRows, APageIsTheSameForOneThreadAndMany) {
    // Tall enough for its rows to be turned bottom-up on the pool.
    vcptest::Scratch scratch;
    const std::string file = png_file(clean(70, 601));
    for (std::size_t threads : {1, 2, 4}) {
        SCOPED_TRACE(threads);
        vcplatform::seam::set_pool_threads(threads);
        const Result result = decode(scratch, file, 70, 601);
        EXPECT_EQ(result.status, Ok);
        EXPECT_TRUE(result.pattern_matches);
    }
    vcplatform::seam::set_pool_threads(0);
}

// Row y of filtered_rows has filter y % 5: pieces here start at rows filtered with none or sub.
constexpr UINT pieced_width = 41, pieced_height = 32;
// None and sub do not look at the row above, so such a piece can be unfiltered without the one
// before it: 5 and 20 have filter 0, 11 and 26 filter 1.
const std::vector<UINT> piece_rows = {0, 5, 11, 20, 26};

// change receives a copy of the true index and the pieces themselves. The stream is taken after it
// has run, but a change that rebuilds made must also assign index, which was copied earlier.
Parts pieced_parts(const std::function<void(std::string& index, Pieced& made)>& change = nullptr) {
    Parts parts = clean(pieced_width, pieced_height);
    Pieced made = pieced(filtered_rows(pieced_width, pieced_height), 3 * pieced_width + 1, piece_rows);
    std::string index = made.index;
    if (change) change(index, made);
    parts.stream = made.stream;
    parts.after_data = chunk("tEXt", std::string("Comment\0b", 9)) + chunk("vcIX", index);
    return parts;
}

void put_be32(std::string& s, std::size_t at, std::uint32_t v) { s.replace(at, 4, be32(v)); }
// Byte positions in the index: entry k starts at k * entry, the low half of its offset is 4 bytes
// in, and entry + row_at = 28 is the second piece's first row.
constexpr std::size_t entry = 16, length_at = 8, row_at = 12;

TEST_F(PngRows, PiecesReadTheSameWithTheirIndexOrWithoutAtOneThreadOrMany) {
    vcptest::Scratch scratch;
    const Parts with_index = pieced_parts();
    Parts without_index = with_index;
    without_index.after_data.clear();
    // The cast gives both list elements the same type, which the braced list needs to be deduced.
    for (const Parts* parts : {&with_index, const_cast<const Parts*>(&without_index)})
        for (std::size_t threads : {1, 4}) {
            SCOPED_TRACE(threads);
            vcplatform::seam::set_pool_threads(threads);
            const Result result = decode(scratch, png_file(*parts), pieced_width, pieced_height);
            EXPECT_EQ(result.status, Ok);
            EXPECT_TRUE(result.pattern_matches);
        }
    vcplatform::seam::set_pool_threads(0);
}

TEST_F(PngRows, AnIndexThatLiesChangesNothing) {
    using Change = std::function<void(std::string&, Pieced&)>;
    struct Case {
        const char* what;
        Change change;
        Status expected;
    };
    // Entry 4 is the last of the five, and a torn index has 79 bytes instead of 80. The lies leave
    // the stream itself valid, so the page must still decode; only the case that alters the check
    // sum expects a failure.
    const std::vector<Case> cases = {
        {"a piece starting a byte late",
         [](std::string& i, Pieced&) { put_be32(i, entry + 4, be32_at(i, entry + 4) + 1); }, Ok},
        {"a piece starting inside another",
         [](std::string& i, Pieced&) {
             // Three bytes move from the first piece to the second, so the entries still join
             // without a gap and the false boundary shows only in the compressed data.
             put_be32(i, length_at, be32_at(i, length_at) - 3);
             put_be32(i, entry + 4, be32_at(i, entry + 4) - 3);
             put_be32(i, entry + length_at, be32_at(i, entry + length_at) + 3);
         },
         Ok},
        {"a first row one too late", [](std::string& i, Pieced&) { put_be32(i, entry + row_at, 6); }, Ok},
        {"a first row one too early", [](std::string& i, Pieced&) { put_be32(i, entry + row_at, 4); }, Ok},
        {"a piece beginning at a row filtered against the one above",
         [](std::string& i, Pieced& made) {
             // This index is true to its stream, but row 7 has filter 2 and needs row 6, which
             // belongs to the piece before.
             made = pieced(filtered_rows(pieced_width, pieced_height), 3 * pieced_width + 1, {0, 7, 20});
             i = made.index;
         },
         Ok},
        {"rows out of order", [](std::string& i, Pieced&) { put_be32(i, 2 * entry + row_at, 3); }, Ok},
        {"a first row past the page", [](std::string& i, Pieced&) { put_be32(i, 4 * entry + row_at, pieced_height); },
         Ok},
        {"the last piece running past the stream",
         [](std::string& i, Pieced&) { put_be32(i, 4 * entry + length_at, be32_at(i, 4 * entry + length_at) + 4); },
         Ok},
        {"an offset far outside the stream", [](std::string& i, Pieced&) { put_be32(i, 2 * entry, 0x80000000u); }, Ok},
        {"a piece left out", [](std::string& i, Pieced&) { i.erase(2 * entry, entry); }, Ok},
        {"no pieces", [](std::string& i, Pieced&) { i.clear(); }, Ok},
        {"a torn entry", [](std::string& i, Pieced&) { i.pop_back(); }, Ok},
        {"a stream whose check sum is wrong", [](std::string&, Pieced& made) { made.stream.back() ^= 1; },
         GenericError},
    };
    vcptest::Scratch scratch;
    for (const Case& c : cases)
        for (std::size_t threads : {1, 4}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(threads);
            vcplatform::seam::set_pool_threads(threads);
            // The parts are built afresh for each run, so a change never acts on an index that was
            // already altered.
            const Result result = decode(scratch, png_file(pieced_parts(c.change)), pieced_width, pieced_height);
            EXPECT_EQ(result.status, c.expected);
            if (c.expected == Ok) {
                EXPECT_TRUE(result.pattern_matches);
            }
        }
    vcplatform::seam::set_pool_threads(0);
}

TEST_F(PngRows, TwoIndexesAreNeitherTrusted) {
    vcptest::Scratch scratch;
    Parts parts = pieced_parts();
    // A second index that lies only about a first row: whichever of the two were read, the page is right.
    Pieced made = pieced(filtered_rows(pieced_width, pieced_height), 3 * pieced_width + 1, piece_rows);
    // Claims row 6 for the second piece, which really starts at row 5.
    put_be32(made.index, entry + row_at, 6);
    parts.after_data += chunk("vcIX", made.index);
    const Result result = decode(scratch, png_file(parts), pieced_width, pieced_height);
    EXPECT_EQ(result.status, Ok);
    EXPECT_TRUE(result.pattern_matches);
}

TEST_F(PngRows, UnusualOrDamagedDataGetsLibpngsVerdict) {
    vcptest::Scratch scratch;
    constexpr UINT w = 40, h = 30;
    struct Case {
        const char* what;
        Parts parts;
        Status expected;
    };
    std::vector<Case> cases;
    // Each case changes its own fresh copy of a clean file. The parameter is auto because every
    // lambda has a type of its own.
    auto add = [&](const char* what, Status expected, auto change) {
        Parts parts = clean(w, h);
        change(parts);
        cases.push_back({what, parts, expected});
    };
    add("clean, in one IDAT", Ok, [](Parts& p) { p.idat_size = p.stream.size(); });
    add("clean, a byte an IDAT", Ok, [](Parts& p) { p.idat_size = 1; });
    add("text before and after the data", Ok, [](Parts& p) {
        p.before_data = chunk("tEXt", std::string("Title\0a", 7));
        // A lower-case first letter marks a chunk as ancillary, so a reader that does not know
        // zzZz may skip it.
        p.after_data = chunk("tEXt", std::string("Comment\0b", 9)) + chunk("zzZz", "private");
    });
    // Window bits of 9 mean 512 bytes, far less than the 3630 bytes of rows, and the zlib header
    // announces it.
    add("a small window", Ok, [](Parts& p) { p.stream = deflated(filtered_rows(w, h), 9); });
    add("bytes after the stream's end", Ok, [](Parts& p) { p.stream += "more"; });
    add("an ancillary chunk with a wrong CRC after the data", Ok, [](Parts& p) {
        p.after_data = chunk("tEXt", std::string("Comment\0b", 9));
        p.after_data.back() ^= 1;
    });
    // libpng lets an unknown critical chunk pass once the image data is read.
    add("an unknown critical chunk after the data", Ok, [](Parts& p) { p.after_data = chunk("ZZZZ", "x"); });
    add("a wrong CRC in the data", GenericError, [](Parts& p) { p.wrong_data_crc = true; });
    // The stream is complete, with a correct check sum, but holds 29 rows of 121 bytes where the
    // header promises 30.
    add("a stream too short for the rows", GenericError,
        [](Parts& p) { p.stream = deflated(filtered_rows(w, h - 1)); });
    add("a filter PNG does not have", GenericError, [](Parts& p) {
        std::string rows = filtered_rows(w, h);
        // A row takes 3 * 40 + 1 = 121 bytes, so index 363 is the filter byte of row 3; PNG
        // defines filters 0 to 4. Deflating afterwards keeps the check sum right.
        rows[3 * (3 * w + 1)] = 7;
        p.stream = deflated(rows);
    });
    // Flips a bit in the Adler-32. png_file computes the IDAT CRCs later, so they still match.
    add("a wrong check sum of the stream", GenericError, [](Parts& p) { p.stream.back() ^= 1; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result result = decode(scratch, png_file(c.parts), w, h);
        EXPECT_EQ(result.status, c.expected);
        if (c.expected == Ok) {
            EXPECT_TRUE(result.pattern_matches);
        }
    }
}

}  // namespace
