// Pages from memory: every fixture's bytes give what load_file gives for its file, statuses and the object's
// state included, and a save into memory writes what save_file writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CMemoryFile;
using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;

// Reading in binary keeps every byte as stored. A file that can't be opened gives an empty vector
// rather than an error, so a wrong name shows up only in what the caller compares afterwards.
std::vector<BYTE> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where Wine's GDI+ fails itself: it reads a TIFF whose page link points past the end from a stream beyond
// the stream's end and faults, and it leaves the pixels an RLE delta skips as they happen to be.
bool wine_fails_on(const std::string& name) {
    return !exact_statuses && (name == "tiff_pages_dangling.tif" || name == "bmp_8bpp_rle_delta.bmp");
}

// The list comes from the folder itself, so a fixture added there is covered without a change
// here. Files that aren't images are not filtered out: their refusals are compared too.
std::vector<std::string> fixture_files() {
    std::vector<std::string> names;
    // The huge claims take their time to be refused and show nothing the other fixtures don't.
    for (const auto& entry : std::filesystem::directory_iterator(VC_TEST_DATA)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() != ".py" && name.find("_huge_") == std::string::npos &&
            !wine_fails_on(name))
            names.push_back(name);
    }
    // The directory iterator promises no order; sorting makes the traces come in the same order on
    // every run and machine.
    std::sort(names.begin(), names.end());
    return names;
}

// Everything a host can see of an object: page facts, header, rows and view.
struct Seen {
    int status = -1;
    PageFacts facts;
    // Zeroed because expect_same compares the header byte by byte: two objects without a page must
    // agree here, although seen() never fills the field for them.
    BITMAPINFOHEADER header{};
    std::vector<BYTE> rows;
    View view;
};

// The load has already happened when this runs, so its result is passed in and kept beside the
// state it left behind.
Seen seen(const CVellumcraft& image, int status) {
    Seen s;
    s.status = status;
    s.facts = facts_of(image);
    s.facts.block = nullptr;  // each load makes its own
    // Header and rows are read only where there is a page; otherwise they keep their empty
    // defaults, and two objects without a page compare equal in them.
    if (image.image_is_valid()) {
        s.header = header_of(image);
        s.rows = page_rows(image);
    }
    s.view = view_of(image);
    return s;
}

// The first argument is the expected side. These are EXPECTs, so one run reports every part that
// differs, and rows are compared as a single truth value, which keeps pixel data out of the
// failure message.
void expect_same(const Seen& file, const Seen& memory) {
    EXPECT_EQ(memory.status, file.status);
    EXPECT_TRUE(memory.facts == file.facts);
    EXPECT_EQ(std::memcmp(&memory.header, &file.header, sizeof file.header), 0);
    EXPECT_TRUE(memory.rows == file.rows);
    EXPECT_TRUE(memory.view == file.view);
}

// An object with a page and a moved view, so that what a load keeps and what it resets both show.
void prepare(CVellumcraft& image) {
    // The ASSERT below leaves only this helper: after a failed import the calling test still goes
    // on, with an object that has no page and an unmoved view.
    HostBlock dib(make_pattern_dib(3, 2, [](LONG x, LONG y) { return fixture_pattern(x, y); }));
    ASSERT_EQ(image.image_import_DIB(dib.get()), vc::status_ok);
    // This comes after the import, which sets the view back itself; the other way round there
    // would be no moved view left to observe.
    move_view(image);
}

class LoadMemory : public GdiplusTest {};

// Both objects start from the same prepared state, then one loads by path and the other from the
// bytes. No status is required to be ok: a fixture that fails must fail with the same status and
// leave the same state behind.
TEST_F(LoadMemory, EveryFixtureGivesWhatItsFileGives) {
    for (const std::string& name : fixture_files()) {
        SCOPED_TRACE(name);
        const std::vector<BYTE> bytes = bytes_of(fixture(name));
        CVellumcraft from_file, from_memory;
        prepare(from_file);
        prepare(from_memory);
        const int file_status = load(from_file, fixture(name));
        const int memory_status = from_memory.load_memory(bytes.data(), bytes.size());
        expect_same(seen(from_file, file_status), seen(from_memory, memory_status));
    }
}

TEST_F(LoadMemory, PagesOfADocumentAreThoseOfItsFile) {
    for (const char* name : {"tiff_3pages_strips.tif", "tiff_pages_mixed.tif", "gif_animated.gif", "ico_bmp_sizes.ico",
                             "png_rgb_300x150dpi.png"}) {
        const std::vector<BYTE> bytes = bytes_of(fixture(name));
        const std::string path = fixture(name);
        // For a file of three pages, 0 to 2 exist, 3 is the first one past the end and 99 is far
        // past it, so the refusals are compared as well as the pages.
        for (UINT page : {0u, 1u, 2u, 3u, 99u}) {
            SCOPED_TRACE(std::string(name) + " page " + std::to_string(page));
            CVellumcraft from_file, from_memory;
            prepare(from_file);
            prepare(from_memory);
            const int file_status = from_file.load_file_page(path.c_str(), static_cast<UINT>(path.size()), page);
            const int memory_status = from_memory.load_memory_page(bytes.data(), bytes.size(), page);
            expect_same(seen(from_file, file_status), seen(from_memory, memory_status));
        }
    }
}

TEST_F(LoadMemory, CutAndEmptyBytesFailAsTheirFilesDo) {
    ScratchFolder scratch;
    const std::vector<BYTE> whole = bytes_of(fixture("png_rgb_300x150dpi.png"));
    for (std::size_t length : {std::size_t(0), std::size_t(1), std::size_t(8), whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(length);
        const std::string path = scratch.path("cut_" + std::to_string(length) + ".png");
        // The stream is a temporary, destroyed at the end of this statement; that flushes and
        // closes the file before load opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(length));
        CVellumcraft from_file, from_memory;
        prepare(from_file);
        prepare(from_memory);
        const int file_status = load(from_file, path);
        // Length 0 goes in with a null pointer and has to behave like an empty file. Null with a
        // length above 0 is a different case, tested next.
        const int memory_status = from_memory.load_memory(length ? whole.data() : nullptr, length);
        expect_same(seen(from_file, file_status), seen(from_memory, memory_status));
    }
}

TEST_F(LoadMemory, NullBytesWithALengthAreRefusedAndThePageKept) {
    CVellumcraft image;
    prepare(image);
    // The same status is put into both snapshots on purpose: the calls are checked by their own
    // EXPECTs, and the final comparison is about the object's state alone.
    const Seen before = seen(image, vc::status_null_pointer);
    EXPECT_EQ(image.load_memory(nullptr, 10), vc::status_null_pointer);
    EXPECT_EQ(image.load_memory_page(nullptr, 10, 0), vc::status_null_pointer);
    expect_same(before, seen(image, vc::status_null_pointer));
}

TEST_F(LoadMemory, TheHostsBytesAreCopied) {
    std::vector<BYTE> bytes = bytes_of(fixture("bmp_24bpp_300x150dpi.bmp"));
    CVellumcraft image;
    ASSERT_EQ(image.load_memory(bytes.data(), bytes.size()), vc::status_ok);
    const std::vector<BYTE> rows = page_rows(image);
    // Overwriting comes before releasing: a page still reading from the host's buffer would now
    // show zeros, whereas memory that is merely released may go on holding the old values.
    std::fill(bytes.begin(), bytes.end(), BYTE{0});
    bytes.clear();
    bytes.shrink_to_fit();
    EXPECT_TRUE(page_rows(image) == rows);
    EXPECT_EQ(holders(block_of(image)), 1u);
}

// GoogleTest builds a new fixture object for each test, so each one gets a scratch folder of its
// own.
class SaveMemory : public GdiplusTest {
protected:
    ScratchFolder scratch;
};

TEST_F(SaveMemory, EachFormatWritesTheBytesOfItsFile) {
    CVellumcraft image;
    HostBlock dib(make_pattern_dib(13, 7, [](LONG x, LONG y) { return fixture_pattern(x, y); }));
    ASSERT_EQ(image.image_import_DIB(dib.get()), vc::status_ok);
    image.image_resolution_set(300, 150);
    for (auto mode : {CVellumcraft::save_mode_bmp, CVellumcraft::save_mode_tiff, CVellumcraft::save_mode_jpeg,
                      CVellumcraft::save_mode_png}) {
        SCOPED_TRACE(mode);
        const std::string path = scratch.path("page_" + std::to_string(mode));
        ASSERT_EQ(image.save_file(path.c_str(), static_cast<UINT>(path.size()), mode), vc::status_ok);
        CMemoryFile file;
        ASSERT_EQ(image.save_memory(file, mode), vc::status_ok);
        const std::vector<BYTE> written = bytes_of(path);
        ASSERT_EQ(file.size(), written.size());
        // This form of std::equal takes its length from the first range only, so the size check
        // above must be an ASSERT: with a shorter memory file it would read past the end.
        EXPECT_TRUE(std::equal(written.begin(), written.end(), file.data()));
        // And the bytes load back as the file does.
        CVellumcraft again;
        EXPECT_EQ(again.load_memory(file.data(), file.size()), vc::status_ok);
        EXPECT_EQ(facts_of(again).width, 13);
    }
}

TEST_F(SaveMemory, OptionsWriteTheBytesOfTheFileSavedWithThem) {
    CVellumcraft image;
    // Nine columns in two colours: 0 to 3 are black, 4 to 8 white. A page of pure black and white
    // suits the one-bit CCITT case as well as the others.
    HostBlock dib(make_pattern_dib(9, 6, [](LONG x, LONG) { return x < 4 ? 0u : 0xffffffu; }));
    ASSERT_EQ(image.image_import_DIB(dib.get()), vc::status_ok);
    struct Case {
        CVellumcraft::save_mode mode;
        vc::save_options options;
        int status;
    } cases[] = {
        {CVellumcraft::save_mode_jpeg,
         {30, vc::save_options::compression_default, vc::save_options::depth_default},
         vc::status_ok},
        {CVellumcraft::save_mode_tiff,
         {0, vc::save_options::compression_ccitt4, vc::save_options::depth_1},
         vc::status_ok},
        {CVellumcraft::save_mode_png,
         {0, vc::save_options::compression_default, vc::save_options::depth_auto},
         vc::status_ok},
        {CVellumcraft::save_mode_png,
         {50, vc::save_options::compression_default, vc::save_options::depth_default},
         vc::status_unsupported_save_options},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // All cases save to this one path, so the size check would also show bytes left over from
        // a longer file written by an earlier case.
        const std::string path = scratch.path("options");
        EXPECT_EQ(image.save_file(path.c_str(), static_cast<UINT>(path.size()), c.mode, c.options), c.status);
        CMemoryFile file;
        EXPECT_EQ(image.save_memory(file, c.mode, c.options), c.status);
        // A refused save has no bytes of its own to compare; only the two statuses count.
        if (c.status != vc::status_ok) continue;
        const std::vector<BYTE> written = bytes_of(path);
        ASSERT_EQ(file.size(), written.size());
        EXPECT_TRUE(std::equal(written.begin(), written.end(), file.data()));
    }
}

// The object that saves here never gets a page; a second one, gone before the failing saves begin,
// fills the memory file first.
TEST_F(SaveMemory, AFailedSaveKeepsWhatTheFileHeld) {
    CVellumcraft image;
    CMemoryFile file;
    HostBlock dib(make_pattern_dib(2, 2, [](LONG x, LONG y) { return fixture_pattern(x, y); }));
    {
        CVellumcraft page;
        ASSERT_EQ(page.image_import_DIB(dib.get()), vc::status_ok);
        ASSERT_EQ(page.save_memory(file, CVellumcraft::save_mode_bmp), vc::status_ok);
    }
    const std::vector<BYTE> held(file.data(), file.data() + file.size());
    // Modes 0 and 5 are refused for the mode although the page is missing too, so the mode is
    // judged first. Only the PNG case, whose mode is valid, gets as far as the missing page. The
    // field is an int so that values without an enumerator can be listed.
    struct Case {
        int mode;
        int status;
    } cases[] = {
        {0, vc::status_unsupported_save_mode},
        {5, vc::status_unsupported_save_mode},
        {CVellumcraft::save_mode_png, vc::status_null_pointer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(image.save_memory(file, static_cast<CVellumcraft::save_mode>(c.mode)), c.status);
        ASSERT_EQ(file.size(), held.size());
        EXPECT_TRUE(std::equal(held.begin(), held.end(), file.data()));
    }
}

// A plain TEST without the GDI+ fixture: the empty file is checked before GDI+ is started, and the
// local CGdiPlusInit, declared ahead of the image, is destroyed after it.
TEST(MemoryFile, MovesHandTheBytesOverAndClearEmpties) {
    CMemoryFile empty;
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.size(), 0u);
    vc::CGdiPlusInit gdiplus;
    CVellumcraft image;
    HostBlock dib(make_pattern_dib(2, 2, [](LONG x, LONG y) { return fixture_pattern(x, y); }));
    ASSERT_EQ(image.image_import_DIB(dib.get()), vc::status_ok);
    CMemoryFile first;
    ASSERT_EQ(image.save_memory(first, CVellumcraft::save_mode_bmp), vc::status_ok);
    const BYTE* bytes = first.data();
    const SIZE_T size = first.size();
    // The same address in the new owner shows that the buffer itself changed hands and was not
    // copied. The source is read after the move deliberately: being empty then is part of what is
    // tested.
    CMemoryFile second(std::move(first));
    EXPECT_EQ(first.size(), 0u);
    EXPECT_EQ(second.data(), bytes);
    CMemoryFile third;
    third = std::move(second);
    EXPECT_EQ(third.size(), size);
    EXPECT_EQ(second.data(), nullptr);
    third.clear();
    EXPECT_EQ(third.size(), 0u);
    EXPECT_EQ(third.data(), nullptr);
}

}  // namespace
