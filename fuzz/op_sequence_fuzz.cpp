// Drives several image objects through construction, copying, assignment, destruction, loading, both paths of
// the DIB import, rotation, inversion, saving, PDF documents, layout, scrolling and drawing, in the order the
// input chooses.
// After every step it compares the objects with a small model of who holds which page:
//   - each object's block handle, dimensions and page count are what the model says;
//   - each live block's pixels are the model's (inversion shows through every holder, rotation and loading
//     leave other holders their old page), and the registry counts exactly its holders;
//   - no block is freed while held, and a block is freed exactly once, in the step its last holder lets go;
//   - no GDI+ or GDI object made during the step outlives it.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "memory_dc.h"

using namespace Vellumcrafting;
using vcfuzz::ByteReader;

namespace {

constexpr int slot_count = 4;
constexpr int file_count = 3;
constexpr int max_steps = 64;
constexpr int no_block = -1;

// A page as the model keeps it: the pixel bytes of each row without the fill, bottom row first.
struct Page {
    LONG width = 0;
    LONG height = 0;
    std::vector<std::uint8_t> pixels;

    bool operator==(const Page& other) const {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
    std::size_t at(LONG x, LONG y_from_top) const {
        return (static_cast<std::size_t>(height - 1 - y_from_top) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)) *
               3;
    }
};

std::size_t stride_of(LONG width) { return (3 * static_cast<std::size_t>(width) + 3) & ~std::size_t(3); }

// A view coordinate, zoom or scroll value: mostly one from lowest to highest, sometimes a 32-bit extreme,
// where the view arithmetic wraps. A selector byte comes first.
std::uint32_t view_value(ByteReader& in, std::int64_t lowest, std::int64_t highest) {
    static const std::uint32_t extremes[] = {0x80000000u, 0x80000001u, 0xffff0000u, 0xffffffffu, 0u,          1u,
                                             0x10000u,    0x7ffffffeu, 0x7fffffffu, 0xc0000000u, 0x40000000u, 100000u};
    const std::uint8_t selector = in.byte();
    if (selector < 24) return extremes[selector % 12];
    return static_cast<std::uint32_t>(in.in_range(lowest, highest));
}

LONG view_coordinate(ByteReader& in, std::int64_t lowest, std::int64_t highest) {
    return static_cast<LONG>(view_value(in, lowest, highest));
}

// The page in a block, and the value every fill byte of its rows holds (or -1 when they differ).
Page read_page(HGLOBAL block, int& fill) {
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    Page page{header.biWidth, header.biHeight, {}};
    const std::size_t stride = stride_of(header.biWidth), used = 3 * static_cast<std::size_t>(header.biWidth);
    const auto* rows = static_cast<const std::uint8_t*>(block) + 40;
    fill = stride > used ? rows[used] : 0;
    page.pixels.reserve(used * static_cast<std::size_t>(header.biHeight));
    for (LONG r = 0; r < header.biHeight; ++r) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(r) * stride;
        page.pixels.insert(page.pixels.end(), row, row + used);
        for (std::size_t i = used; i < stride; ++i)
            if (row[i] != fill) fill = -1;
    }
    return page;
}

// The page turned clockwise by q quarter turns.
Page rotated(const Page& page, unsigned q) {
    Page turned;
    turned.width = q % 2 ? page.height : page.width;
    turned.height = q % 2 ? page.width : page.height;
    turned.pixels.resize(page.pixels.size());
    for (LONG y = 0; y < turned.height; ++y) {
        for (LONG x = 0; x < turned.width; ++x) {
            LONG sx = x, sy = y;
            if (q == 1) sx = y, sy = page.height - 1 - x;
            if (q == 2) sx = page.width - 1 - x, sy = page.height - 1 - y;
            if (q == 3) sx = page.width - 1 - y, sy = x;
            std::memcpy(&turned.pixels[turned.at(x, y)], &page.pixels[page.at(sx, sy)], 3);
        }
    }
    return turned;
}

// A small page made of input bytes, 1 to 48 pixels a side.
Page read_small_page(ByteReader& in) {
    Page page;
    page.width = static_cast<LONG>(in.in_range(1, 48));
    page.height = static_cast<LONG>(in.in_range(1, 48));
    const std::vector<std::uint8_t> seed = in.bytes(in.in_range(1, 64));
    page.pixels.resize(3 * static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
    for (std::size_t i = 0; i < page.pixels.size(); ++i)
        page.pixels[i] = seed.empty() ? static_cast<std::uint8_t>(i)
                                      : static_cast<std::uint8_t>(seed[i % seed.size()] + i / seed.size());
    return page;
}

// The rows of a page as a 24-bit DIB stores them: bottom-up (or top-down), each row padded to 4 bytes.
std::vector<std::uint8_t> dib_rows(const Page& page, bool top_down) {
    const std::size_t stride = stride_of(page.width), used = 3 * static_cast<std::size_t>(page.width);
    std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(page.height), 0);
    for (LONG r = 0; r < page.height; ++r) {
        const std::size_t from = static_cast<std::size_t>(top_down ? page.height - 1 - r : r) * used;
        std::memcpy(&rows[static_cast<std::size_t>(r) * stride], &page.pixels[from], used);
    }
    return rows;
}

BITMAPINFOHEADER dib_header(const Page& page, bool top_down) {
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = page.width;
    header.biHeight = top_down ? -page.height : page.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biXPelsPerMeter = 3780;
    header.biYPelsPerMeter = 3780;
    return header;
}

// A 24-bit BMP file of the page, written out by hand.
std::vector<std::uint8_t> bmp_file(const Page& page, bool top_down) {
    const std::vector<std::uint8_t> rows = dib_rows(page, top_down);
    const BITMAPINFOHEADER header = dib_header(page, top_down);
    const std::uint32_t offset = 14 + 40, size = offset + static_cast<std::uint32_t>(rows.size());
    std::vector<std::uint8_t> file(size, 0);
    file[0] = 'B';
    file[1] = 'M';
    std::memcpy(&file[2], &size, 4);
    std::memcpy(&file[10], &offset, 4);
    std::memcpy(&file[14], &header, 40);
    std::memcpy(&file[offset], rows.data(), rows.size());
    return file;
}

// What the model knows of one scratch file.
struct FileState {
    enum Kind { missing, exact, lossy, unknown } kind = missing;
    Page page;  // exact: the page that loads; lossy: its size only
    // unknown: the outcome of its first load, which every later load must repeat
    bool seen = false;
    int status = status_ok;
    Page outcome;
    UINT pages = 0;
};

struct ModelBlock {
    HGLOBAL handle = nullptr;
    Page page;
    int fill = 0;
    unsigned holders = 0;
};

struct ModelSlot {
    bool exists = false;
    int block = no_block;
    LONG width = 0, height = 0;
    WORD bits = 0;
    UINT pages = 0;
};

class Model {
public:
    std::map<int, ModelBlock> blocks;
    std::array<ModelSlot, slot_count> slots;
    std::array<FileState, file_count> files;
    std::vector<HGLOBAL> freed;  // blocks let go by their last holder in this step

    void release(int s) {
        ModelSlot& slot = slots[s];
        if (slot.block == no_block) return;
        auto found = blocks.find(slot.block);
        if (--found->second.holders == 0) {
            freed.push_back(found->second.handle);
            blocks.erase(found);
        }
        slot.block = no_block;
    }

    void hold(int s, int block) {
        ++blocks.at(block).holders;
        slots[s].block = block;
    }

    // A take-in that failed inside the normalisation: the old page is let go, nothing replaces it.
    void take_in_failed(int s) {
        release(s);
        slots[s].width = slots[s].height = 0;
        slots[s].bits = 0;
    }

    // A take-in that made a new block.
    void take_in(int s, HGLOBAL handle, const Page& page, UINT pages) {
        release(s);
        const int id = next_id++;
        blocks[id] = ModelBlock{handle, page, 0, 0};
        hold(s, id);
        ModelSlot& slot = slots[s];
        slot.width = page.width;
        slot.height = page.height;
        slot.bits = 24;
        slot.pages = pages;
    }

    int block_with_handle(HGLOBAL handle) const {
        for (const auto& [id, block] : blocks)
            if (block.handle == handle) return id;
        return no_block;
    }

private:
    int next_id = 0;
};

// The arguments of each step, and how it reads them from the input. Every step reads all it takes before it
// runs, in the order written here: the corpus relies on that order.
struct NoArguments {};
NoArguments read_nothing(ByteReader&) { return {}; }

struct OtherSlot {
    int slot;
};
OtherSlot read_other_slot(ByteReader& in) { return {in.byte() % slot_count}; }
// A PDF of the slot's page and a file's first page, on a sheet and at a quality the input chooses, through
// CPdfDocument or through the document writer begun with the same settings.
struct PdfArguments {
    int file;
    CPdfDocument::paper_size paper;
    std::int32_t quality;
    bool writer;
};
PdfArguments read_pdf(ByteReader& in) {
    const int file = in.byte() % file_count;
    const int sheet = in.byte() % 6;
    const auto paper = static_cast<CPdfDocument::paper_size>(sheet % 3);
    return {file, paper, in.byte() % 2 ? 50 : 0, sheet >= 3};
}

struct LoadArguments {
    int file;
    std::uint8_t how;  // 0, 1: the path's own length or one more; 2: length 0; 3: a path that is not UTF-8
};
LoadArguments read_load(ByteReader& in) {
    const int file = in.byte() % file_count;
    return {file, static_cast<std::uint8_t>(in.byte() % 4)};
}

struct PageLoad {
    int file;
    UINT page;
};
PageLoad read_page_load(ByteReader& in) {
    static const UINT pages[] = {0, 1, 2, 3, 5, 0x7fffffffu, 0x80000000u, 0xffffffffu};
    const int file = in.byte() % file_count;
    return {file, pages[in.byte() % 8]};
}

struct SharedImport {
    std::uint8_t which;  // another slot's block or its own, a block freed earlier, or null
};
SharedImport read_shared_import(ByteReader& in) { return {in.byte()}; }

struct CopiedImport {
    Page page;
    std::uint8_t how;  // bits: top-down, 8-bit indexed, moveable
};
CopiedImport read_copied_import(ByteReader& in) {
    Page page = read_small_page(in);
    return {std::move(page), in.byte()};
}

struct Rotation {
    UINT count;
};
Rotation read_rotation(ByteReader& in) {
    static const UINT counts[] = {0, 1, 2, 3, 4, 5, 0xffffffffu, 0x80000002u};
    return {counts[in.byte() % 8]};
}

struct SaveArguments {
    int file;
    CVellumcraft::save_mode mode;
};
SaveArguments read_save(ByteReader& in) {
    const int file = in.byte() % file_count;
    return {file, static_cast<CVellumcraft::save_mode>(in.byte() % 6)};
}

struct BmpFile {
    int file;
    bool top_down;
    Page page;
};
BmpFile read_bmp_file(ByteReader& in) {
    const int file = in.byte() % file_count;
    const bool top_down = in.byte() & 1;
    return {file, top_down, read_small_page(in)};
}

struct RawFile {
    int file;
    std::vector<std::uint8_t> bytes;
};
RawFile read_raw_file(ByteReader& in) {
    const int file = in.byte() % file_count;
    return {file, in.bytes(in.u16() % 4096)};
}

struct Truncation {
    int file;
    std::vector<std::uint8_t> prefix;  // what is kept of the file; nothing: the file goes
};

struct Layout {
    enum Kind { device_rect, zoom_set, template_rect, zoom_describe } kind;
    RECT rect{};
    UINT zoom = 0;
};
Layout read_layout(ByteReader& in) {
    Layout layout{static_cast<Layout::Kind>(in.byte() % 4)};
    switch (layout.kind) {
        case Layout::device_rect:
            layout.rect = RECT{view_coordinate(in, -64, 64), view_coordinate(in, -64, 64),
                               view_coordinate(in, -64, 600), view_coordinate(in, -64, 600)};
            break;
        case Layout::zoom_set:
            layout.zoom = view_value(in, 0, 800);
            break;
        case Layout::template_rect:
            layout.rect = RECT{view_coordinate(in, -100, 100), view_coordinate(in, -100, 100),
                               view_coordinate(in, -100, 200), view_coordinate(in, -100, 200)};
            break;
        case Layout::zoom_describe:
            layout.rect = RECT{view_coordinate(in, -100, 100), 0, view_coordinate(in, -100, 300), 0};
            break;
    }
    return layout;
}

struct Scroll {
    bool to_point = false;  // display_scroll_area_set at point; otherwise display_scroll_image
    POINT point{};
    INT bar = 0;
    UINT request = 0, position = 0, limit = 0;
};
Scroll read_scroll(ByteReader& in) {
    Scroll scroll;
    if (in.byte() % 4 == 0) {
        scroll.to_point = true;
        scroll.point = POINT{view_coordinate(in, -200, 200), view_coordinate(in, -200, 200)};
        return scroll;
    }
    scroll.bar = static_cast<INT>(in.byte() % 3);
    scroll.request = in.byte() % 10;
    scroll.position = view_value(in, -50, 400);
    scroll.limit = view_value(in, 0, 400);
    return scroll;
}

struct Draw {
    DWORD background;
    Gdiplus::ARGB shade;
};
Draw read_draw(ByteReader& in) {
    const DWORD background = in.u32();
    return {background, in.u32()};
}

struct Query {
    LONG x_resolution, y_resolution;
};
Query read_query(ByteReader& in) {
    const auto x = static_cast<LONG>(in.in_range(-10, 1000));
    return {x, static_cast<LONG>(in.in_range(-10, 1000))};
}

class Run {
public:
    explicit Run(const std::string& folder) {
        for (int k = 0; k < file_count; ++k) paths_[k] = folder + "/file" + std::to_string(k);
        pdf_path_ = folder + "/document.pdf";
        for (const auto& path : paths_) std::remove(path.c_str());
        device_context();
        baseline_ = vcfuzz::snapshot();
    }

    ~Run() {
        for (auto& object : objects_) object.reset();
        for (const auto& path : paths_) std::remove(path.c_str());
    }

    void step(ByteReader& in);

    void finish() {
        before_ = vcfuzz::snapshot();
        model_.freed.clear();
        host_frees_ = 0;
        for (int s = 0; s < slot_count; ++s)
            if (objects_[s]) destroy(s);
        check();
        VCFUZZ_CHECK_EQ(vcfuzz::snapshot().memory.live_blocks, baseline_.memory.live_blocks);
    }

private:
    CVellumcraft& object(int s) { return *objects_[s]; }

    // One step: its name in traces, and a call that reads its arguments from the input and then runs it
    // against the library and the model.
    struct Step {
        const char* name;
        void (*run)(Run& run, int slot, ByteReader& in);
    };
    // A slot's step when it holds an object, chosen by one byte of the input.
    static const Step steps[];
    // The step of a slot that holds none.
    static const Step construction;

    template <auto read, auto act>
    static void read_and_run(Run& run, int s, ByteReader& in) {
        if constexpr (std::is_member_function_pointer_v<decltype(read)>) {
            (run.*act)(s, (run.*read)(in));
        } else {
            (run.*act)(s, read(in));
        }
    }

    // With VCFUZZ_TRACE set, each step is printed as it starts: the way to read a finding's input.
    static void trace(int s, const char* name) {
        static const bool on = std::getenv("VCFUZZ_TRACE") != nullptr;
        if (on) std::fprintf(stderr, "slot %d: %s\n", s, name);
    }

    void construct(int s, const NoArguments&) {
        objects_[s].emplace();
        model_.slots[s] = ModelSlot{};
        model_.slots[s].exists = true;
    }

    void destroy(int s, const NoArguments& = {}) {
        objects_[s].reset();
        model_.release(s);
        model_.slots[s] = ModelSlot{};
    }

    void copy_construct(int s, const OtherSlot& other) {
        int from = other.slot;
        if (from == s) from = (s + 1) % slot_count;
        objects_[s].reset();
        model_.release(s);
        if (!objects_[from]) {
            const CVellumcraft empty;
            objects_[s].emplace(empty);
            model_.slots[s] = ModelSlot{};
            model_.slots[s].exists = true;
            return;
        }
        objects_[s].emplace(*objects_[from]);
        model_.slots[s] = model_.slots[from];
        if (model_.slots[s].block != no_block) ++model_.blocks.at(model_.slots[s].block).holders;
    }

    void assign(int s, const OtherSlot& other) {
        const int from = other.slot;
        if (!objects_[from]) {
            // Assigning an empty object lets the page go.
            object(s) = CVellumcraft();
            model_.release(s);
            model_.slots[s] = ModelSlot{};
            model_.slots[s].exists = true;
            return;
        }
        object(s) = object(from);
        if (from == s) return;
        const int block = model_.slots[from].block;
        if (block != no_block) ++model_.blocks.at(block).holders;  // taken before the old one is let go
        model_.release(s);
        model_.slots[s] = model_.slots[from];
    }

    // Page 0 is load_file's page. Any other is there only in a file of several pages, which only input
    // bytes can make; a page that is not there leaves the object as it was.
    void load_page(int s, const PageLoad& arguments) {
        const std::string& path = paths_[arguments.file];
        const int status = object(s).load_file_page(path.c_str(), static_cast<UINT>(path.size()), arguments.page);
        FileState& file = model_.files[arguments.file];
        if (arguments.page == 0 || file.kind == FileState::missing) {
            took_in_file(s, file, status);
            return;
        }
        if (file.kind != FileState::unknown) {
            VCFUZZ_CHECK_EQ(status, status_no_such_page);
            return;
        }
        if (status == status_no_such_page) return;
        VCFUZZ_CHECK(vcfuzz::is_take_in_status(status));
        if (status == status_ok) {
            vcfuzz::check_page(object(s), true);
            int fill = 0;
            const Page page = read_page(handle_of(s), fill);
            UINT pages = 0;
            object(s).page_count_get(pages);
            VCFUZZ_CHECK(pages > arguments.page);
            model_.take_in(s, handle_of(s), page, pages);
        } else if (!unchanged(s)) {
            take_in_failed(s, status);
        }
    }

    // Whether the object is still what the model holds for its slot: a frame that could not be selected
    // fails before the object's page goes, where a page that does not decode takes it along.
    bool unchanged(int s) {
        const ModelSlot& slot = model_.slots[s];
        HGLOBAL handle = nullptr;
        object(s).image_DIB_pntr_get(handle);
        LONG width = 0, height = 0;
        WORD bits = 0;
        object(s).image_dimensions_get(width, height, bits);
        return handle == (slot.block == no_block ? nullptr : model_.blocks.at(slot.block).handle) &&
               width == slot.width && height == slot.height && bits == slot.bits;
    }

    void load(int s, const LoadArguments& arguments) {
        const int k = arguments.file;
        const std::uint8_t how = arguments.how;
        const std::string& path = paths_[k];
        int status;
        if (how == 2) {
            status = object(s).load_file(path.c_str(), 0);
        } else if (how == 3) {
            const char not_utf8[] = "\xff\xfe/file";
            status = object(s).load_file(not_utf8, sizeof not_utf8 - 1);
        } else {
            status = object(s).load_file(path.c_str(), static_cast<UINT>(path.size() + how));
        }
        if (how >= 2) {
            VCFUZZ_CHECK_EQ(status, status_path_conversion_failed);
            return;
        }
        took_in_file(s, model_.files[k], status);
    }

    // What a load of page 0 of the file gave, against what the model knows of the file.
    void took_in_file(int s, FileState& file, int status) {
        switch (file.kind) {
            case FileState::missing:
                VCFUZZ_CHECK(status == status_unsupported_format || status == status_imaging_failed);
                model_.take_in_failed(s);
                break;
            case FileState::exact:
                VCFUZZ_CHECK_EQ(status, status_ok);
                model_.take_in(s, handle_of(s), file.page, 1);
                break;
            case FileState::lossy: {
                VCFUZZ_CHECK_EQ(status, status_ok);
                int fill = 0;
                const Page page = read_page(handle_of(s), fill);
                VCFUZZ_CHECK_EQ(page.width, file.page.width);
                VCFUZZ_CHECK_EQ(page.height, file.page.height);
                model_.take_in(s, handle_of(s), page, 1);
                break;
            }
            case FileState::unknown:
                load_unknown(s, file, status);
                break;
        }
    }

    // A file of input bytes: whatever its first load gave, every later load gives again.
    void load_unknown(int s, FileState& file, int status) {
        VCFUZZ_CHECK(vcfuzz::is_take_in_status(status));
        Page page;
        UINT pages = 0;
        if (status == status_ok) {
            vcfuzz::check_page(object(s), true);
            int fill = 0;
            page = read_page(handle_of(s), fill);
            object(s).page_count_get(pages);
        }
        if (file.seen) {
            VCFUZZ_CHECK_EQ(status, file.status);
            VCFUZZ_CHECK(page == file.outcome);
            VCFUZZ_CHECK_EQ(pages, file.pages);
        } else {
            file.seen = true;
            file.status = status;
            file.outcome = page;
            file.pages = pages;
        }
        if (status == status_ok) {
            model_.take_in(s, handle_of(s), page, pages);
        } else {
            take_in_failed(s, status);
        }
    }

    void take_in_failed(int s, int status) {
        model_.take_in_failed(s);
        if (status == status_out_of_memory) {
            // The block could not be had: the header still describes the intermediate bitmap.
            ModelSlot& slot = model_.slots[s];
            object(s).image_dimensions_get(slot.width, slot.height, slot.bits);
            object(s).page_count_get(slot.pages);
        }
    }

    void import_shared(int s, const SharedImport& arguments) {
        // Another object's block (or its own), a block freed earlier, or null.
        HGLOBAL handle = nullptr;
        const std::uint8_t which = arguments.which;
        const int other = which % slot_count;
        if ((which >> 2) % 3 == 0 && objects_[other]) object(other).image_DIB_pntr_get(handle);
        if ((which >> 2) % 3 == 1) handle = stale_;
        const int status = object(s).image_import_DIB(handle);
        const int shared = handle ? model_.block_with_handle(handle) : no_block;
        if (shared == no_block) {
            // A null handle, or one that is no live block, can't be locked: the object is left as it was.
            VCFUZZ_CHECK_EQ(status, status_out_of_memory);
            return;
        }
        VCFUZZ_CHECK_EQ(status, status_ok);
        ++model_.blocks.at(shared).holders;  // the import's reference comes before the old page is let go
        model_.release(s);
        model_.slots[s].block = shared;
        const Page& page = model_.blocks.at(shared).page;
        model_.slots[s].width = page.width;
        model_.slots[s].height = page.height;
        model_.slots[s].bits = 24;
        model_.slots[s].pages = 1;
    }

    void import_copied(int s, const CopiedImport& arguments) {
        const Page& page = arguments.page;
        const std::uint8_t how = arguments.how;
        const bool top_down = how & 1, indexed = how & 2, moveable = how & 4;
        std::vector<std::uint8_t> dib;
        Page expected = page;
        BITMAPINFOHEADER header = dib_header(page, top_down);
        if (indexed) {
            // An 8-bit DIB: the table takes its colours from the page's bytes, pixel (x, y) uses entry 7y + x.
            header.biBitCount = 8;
            const std::size_t stride = (static_cast<std::size_t>(page.width) + 3) & ~std::size_t(3);
            dib.assign(40 + 1024 + stride * static_cast<std::size_t>(page.height), 0);
            for (std::size_t i = 0; i < 256; ++i)
                std::memcpy(&dib[40 + 4 * i], &page.pixels[(3 * i) % page.pixels.size()], 3);
            for (LONG y = 0; y < page.height; ++y) {
                const LONG row = top_down ? y : page.height - 1 - y;
                for (LONG x = 0; x < page.width; ++x) {
                    const std::size_t index = (7 * static_cast<std::size_t>(y) + static_cast<std::size_t>(x)) % 256;
                    dib[40 + 1024 + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x)] =
                        static_cast<std::uint8_t>(index);
                    std::memcpy(&expected.pixels[expected.at(x, y)], &dib[40 + 4 * index], 3);
                }
            }
        } else {
            const std::vector<std::uint8_t> rows = dib_rows(page, top_down);
            dib.assign(40, 0);
            dib.insert(dib.end(), rows.begin(), rows.end());
        }
        std::memcpy(dib.data(), &header, sizeof header);

        HGLOBAL host = GlobalAlloc(moveable ? GMEM_MOVEABLE : GMEM_FIXED, dib.size());
        VCFUZZ_CHECK(host != nullptr);
        std::memcpy(GlobalLock(host), dib.data(), dib.size());
        GlobalUnlock(host);
        const int status = object(s).image_import_DIB(host);
        VCFUZZ_CHECK_EQ(status, status_ok);
        VCFUZZ_CHECK_EQ(vcfuzz::registry_count(host), 0);
        VCFUZZ_CHECK_EQ(GlobalFlags(host) & 0xffu, 0);
        VCFUZZ_CHECK(std::memcmp(GlobalLock(host), dib.data(), dib.size()) == 0);
        GlobalUnlock(host);
        GlobalFree(host);
        ++host_frees_;
        model_.take_in(s, handle_of(s), expected, 1);
    }

    void rotate(int s, const Rotation& rotation) {
        const UINT count = rotation.count;
        const int status = object(s).rotate_multiple_90(count);
        ModelSlot& slot = model_.slots[s];
        if (count % 4 == 0) {
            VCFUZZ_CHECK_EQ(status, status_ok);
            return;
        }
        if (slot.block == no_block) {
            VCFUZZ_CHECK_EQ(status, status_imaging_failed);
            return;
        }
        VCFUZZ_CHECK_EQ(status, status_ok);
        const Page turned = rotated(model_.blocks.at(slot.block).page, count % 4);
        model_.take_in(s, handle_of(s), turned, 1);
    }

    void invert(int s, const NoArguments&) {
        const int status = object(s).IP_contrast_invert();
        ModelSlot& slot = model_.slots[s];
        if (slot.block == no_block) {
            VCFUZZ_CHECK_EQ(status, status_no_image);
            return;
        }
        VCFUZZ_CHECK_EQ(status, status_ok);
        ModelBlock& block = model_.blocks.at(slot.block);
        for (auto& byte : block.page.pixels) byte = static_cast<std::uint8_t>(~byte);
        if (stride_of(block.page.width) > 3 * static_cast<std::size_t>(block.page.width))
            block.fill = 0xff - block.fill;
    }

    void save(int s, const SaveArguments& arguments) {
        const int k = arguments.file;
        const CVellumcraft::save_mode mode = arguments.mode;
        const std::string& path = paths_[k];
        const int status = object(s).save_file(path.c_str(), static_cast<UINT>(path.size()), mode);
        const ModelSlot& slot = model_.slots[s];
        if (mode < CVellumcraft::save_mode_bmp || mode > CVellumcraft::save_mode_png) {
            VCFUZZ_CHECK_EQ(status, status_unsupported_save_mode);
        } else if (slot.block == no_block) {
            VCFUZZ_CHECK_EQ(status, status_null_pointer);
        } else {
            VCFUZZ_CHECK_EQ(status, status_ok);
            FileState& file = model_.files[k];
            file = FileState{};
            file.kind = mode == CVellumcraft::save_mode_jpeg ? FileState::lossy : FileState::exact;
            file.page = model_.blocks.at(slot.block).page;
        }
    }

    // The page goes in as the object holds it, the file as its load would take it; the document is whole (the
    // writer writes none of no page).
    void write_pdf(int s, const PdfArguments& arguments) {
        std::remove(pdf_path_.c_str());
        CPdfDocument document;
        CDocumentWriter writer;
        CPdfDocument::settings settings;
        settings.paper = arguments.paper;
        settings.quality = arguments.quality;
        const UINT length = static_cast<UINT>(pdf_path_.size());
        VCFUZZ_CHECK_EQ(arguments.writer ? writer.document_begin(pdf_path_.c_str(), length, settings)
                                         : document.begin(pdf_path_.c_str(), length, settings),
                        status_ok);
        const int page = arguments.writer ? writer.page_add(object(s)) : document.add_page(object(s));
        VCFUZZ_CHECK_EQ(page, model_.slots[s].block == no_block ? status_null_pointer : status_ok);
        const std::string& path = paths_[arguments.file];
        const UINT path_length = static_cast<UINT>(path.size());
        const int file = arguments.writer ? writer.pages_add_from_file(path.c_str(), path_length, 0, 1)
                                          : document.add_file_page(path.c_str(), path_length, 0);
        switch (model_.files[arguments.file].kind) {
            case FileState::missing:
                VCFUZZ_CHECK(file == status_unsupported_format || file == status_imaging_failed);
                break;
            case FileState::exact:
            case FileState::lossy:
                VCFUZZ_CHECK_EQ(file, status_ok);
                break;
            case FileState::unknown:
                VCFUZZ_CHECK(vcfuzz::is_take_in_status(file));
                break;
        }
        UINT pages = 0;
        if (arguments.writer)
            writer.page_count_get(pages);
        else
            document.page_count_get(pages);
        VCFUZZ_CHECK_EQ(pages, (page == status_ok ? 1u : 0u) + (file == status_ok ? 1u : 0u));
        const int finished = arguments.writer ? writer.document_end() : document.finish();
        VCFUZZ_CHECK_EQ(finished, arguments.writer && pages == 0 ? status_null_pointer : status_ok);
        std::FILE* written = std::fopen(pdf_path_.c_str(), "rb");
        VCFUZZ_CHECK((written != nullptr) == (finished == status_ok));
        if (written) std::fclose(written);
    }

    void write_bmp(int, const BmpFile& arguments) {
        const int k = arguments.file;
        const Page& page = arguments.page;
        const std::vector<std::uint8_t> bytes = bmp_file(page, arguments.top_down);
        write_file(k, bytes);
        model_.files[k] = FileState{};
        model_.files[k].kind = FileState::exact;
        model_.files[k].page = page;
    }

    void write_raw(int, const RawFile& arguments) {
        const int k = arguments.file;
        write_file(k, arguments.bytes);
        model_.files[k] = FileState{};
        model_.files[k].kind = FileState::unknown;
    }

    // The file as it is, and how much of it to keep: read only when the file has any bytes.
    Truncation read_truncation(ByteReader& in) const {
        Truncation truncation{in.byte() % file_count, {}};
        std::FILE* file = std::fopen(paths_[truncation.file].c_str(), "rb");
        if (file) {
            for (int c; (c = std::fgetc(file)) != EOF;) truncation.prefix.push_back(static_cast<std::uint8_t>(c));
            std::fclose(file);
        }
        const std::size_t keep = truncation.prefix.empty() ? 0 : in.u16() % truncation.prefix.size();
        truncation.prefix.resize(keep);
        return truncation;
    }

    // Cuts a file short (or removes it), leaving a prefix of a real image for the decoders.
    void truncate_file(int, const Truncation& truncation) {
        const int k = truncation.file;
        if (truncation.prefix.empty()) {
            std::remove(paths_[k].c_str());
            model_.files[k] = FileState{};
            return;
        }
        write_file(k, truncation.prefix);
        model_.files[k] = FileState{};
        model_.files[k].kind = FileState::unknown;
    }

    void lay_out(int s, const Layout& layout) {
        CVellumcraft& image = object(s);
        switch (layout.kind) {
            case Layout::device_rect:
                image.device_rect_set(layout.rect);
                break;
            case Layout::zoom_set:
                image.display_zoom_set(layout.zoom);
                break;
            case Layout::template_rect:
                image.set_template_rect(layout.rect);
                break;
            case Layout::zoom_describe: {
                UINT zoom = 0;
                const int status = image.display_zoom_describe(layout.rect, zoom);
                VCFUZZ_CHECK(status == status_ok || status == status_zoom_undefined);
                break;
            }
        }
    }

    void scroll(int s, const Scroll& scroll) {
        CVellumcraft& image = object(s);
        if (scroll.to_point) {
            POINT point = scroll.point;
            UINT vertical = 0, horizontal = 0;
            image.display_scroll_area_set(point, vertical, horizontal);
            // The point mappings, both ways, from the view this leaves.
            image.display_device_to_image(point);
            image.display_image_to_device(point);
            return;
        }
        const INT bar = scroll.bar;
        UINT position = scroll.position;
        const int status = image.display_scroll_image(bar, scroll.request, position, scroll.limit);
        INT now = 0;
        VCFUZZ_CHECK_EQ(status, bar == 2 ? status_bad_scroll_bar : status_ok);
        VCFUZZ_CHECK_EQ(image.get_scroll_pos(bar, now), bar == 2 ? status_bad_scroll_bar : status_ok);
    }

    // The queries and setters that change no page: the rows handed out are the block's own.
    void query(int s, const Query& query) {
        CVellumcraft& image = object(s);
        image.image_resolution_set(query.x_resolution, query.y_resolution);
        DWORD size = 0;
        image.DIB_area_size_get(size);
        std::vector<std::uint8_t> rows(size + 1);
        const int status = image.DIB_area_get(rows.data());
        const ModelSlot& slot = model_.slots[s];
        if (slot.block == no_block) {
            VCFUZZ_CHECK_EQ(status, status_no_image);
            return;
        }
        VCFUZZ_CHECK_EQ(status, status_ok);
        HGLOBAL handle = model_.blocks.at(slot.block).handle;
        VCFUZZ_CHECK(std::memcmp(rows.data(), static_cast<const std::uint8_t*>(handle) + 40, size) == 0);
        VCFUZZ_CHECK_EQ(image.DIB_area_get(nullptr), status_null_pointer);
    }

    void draw(int s, const Draw& draw) {
        const int status = object(s).display_image(device_context(), draw.background, Gdiplus::Color(draw.shade));
        const ModelSlot& slot = model_.slots[s];
        if (slot.block == no_block) {
            VCFUZZ_CHECK_EQ(status, status_null_pointer);
        } else {
            VCFUZZ_CHECK(status == status_ok || status == status_draw_failed);
        }
    }

    // A memory DC with a 32-bit section selected, made once and kept, as a window's DC would be.
    static HDC device_context() {
        static const vchost::MemoryDC memory(640, 640);
        return memory.dc();
    }

    void write_file(int k, const std::vector<std::uint8_t>& bytes) {
        std::FILE* file = std::fopen(paths_[k].c_str(), "wb");
        VCFUZZ_CHECK(file != nullptr);
        if (!bytes.empty()) VCFUZZ_CHECK_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
    }

    HGLOBAL handle_of(int s) {
        HGLOBAL handle = nullptr;
        object(s).image_DIB_pntr_get(handle);
        VCFUZZ_CHECK(handle != nullptr);
        return handle;
    }

    void check() {
        vcfuzz::check_no_handle_outlives(before_);
        for (int s = 0; s < slot_count; ++s) check_slot(s);
        for (const auto& [id, block] : model_.blocks) check_block(block);

        // Every block whose last holder let go in this step was freed, once; no held block was (check_block);
        // the only blocks alive are the held ones. The library's own short-lived blocks (working copies)
        // come and go within the step, so the frees may outnumber the pages let go.
        const auto memory = vcfuzz::snapshot().memory;
        VCFUZZ_CHECK(memory.frees - before_.memory.frees >= model_.freed.size() + host_frees_);
        VCFUZZ_CHECK_EQ(memory.failed_frees, before_.memory.failed_frees);
        VCFUZZ_CHECK_EQ(memory.live_blocks, baseline_.memory.live_blocks + model_.blocks.size());
        if (!model_.freed.empty()) stale_ = model_.freed.back();
        for (HGLOBAL handle : model_.freed) {
            if (model_.block_with_handle(handle) != no_block) continue;  // its address went to a new block
            VCFUZZ_CHECK_EQ(vcplatform::seam::times_freed(handle), 1);
        }
    }

    void check_slot(int s) {
        const ModelSlot& slot = model_.slots[s];
        VCFUZZ_CHECK_EQ(objects_[s].has_value(), slot.exists);
        if (!slot.exists) return;
        const CVellumcraft& image = *objects_[s];
        HGLOBAL handle = nullptr;
        image.image_DIB_pntr_get(handle);
        VCFUZZ_CHECK(handle == (slot.block == no_block ? nullptr : model_.blocks.at(slot.block).handle));
        VCFUZZ_CHECK_EQ(image.image_is_valid(), slot.block != no_block);
        LONG width = 0, height = 0;
        WORD bits = 0;
        image.image_dimensions_get(width, height, bits);
        VCFUZZ_CHECK_EQ(width, slot.width);
        VCFUZZ_CHECK_EQ(height, slot.height);
        VCFUZZ_CHECK_EQ(bits, slot.bits);
        if (slot.block != no_block) VCFUZZ_CHECK_EQ(bits, 24);
        UINT pages = 0;
        image.page_count_get(pages);
        VCFUZZ_CHECK_EQ(pages, slot.pages);
    }

    static void check_block(const ModelBlock& block) {
        VCFUZZ_CHECK_EQ(vcplatform::seam::times_freed(block.handle), 0);
        VCFUZZ_CHECK_EQ(vcfuzz::registry_count(block.handle), block.holders);
        VCFUZZ_CHECK_EQ(GlobalSize(block.handle),
                        40 + stride_of(block.page.width) * static_cast<std::size_t>(block.page.height));
        int fill = 0;
        const Page page = read_page(block.handle, fill);
        VCFUZZ_CHECK(page == block.page);
        VCFUZZ_CHECK_EQ(fill, block.fill);
    }

    std::array<std::optional<CVellumcraft>, slot_count> objects_;
    Model model_;
    std::array<std::string, file_count> paths_;
    std::string pdf_path_;
    vcfuzz::PlatformSnapshot baseline_{}, before_{};
    std::size_t host_frees_ = 0;
    HGLOBAL stale_ = nullptr;  // the last block freed, for imports of a handle that is no longer live
};

const Run::Step Run::construction = {"construct", &read_and_run<read_nothing, &Run::construct>};

// In the order of the byte that chooses them, which the corpus relies on: a new step goes at the end.
const Run::Step Run::steps[] = {
    {"destroy", &read_and_run<read_nothing, &Run::destroy>},
    {"copy", &read_and_run<read_other_slot, &Run::copy_construct>},
    {"assign", &read_and_run<read_other_slot, &Run::assign>},
    {"load", &read_and_run<read_load, &Run::load>},
    {"import shared", &read_and_run<read_shared_import, &Run::import_shared>},
    {"import copy", &read_and_run<read_copied_import, &Run::import_copied>},
    {"rotate", &read_and_run<read_rotation, &Run::rotate>},
    {"invert", &read_and_run<read_nothing, &Run::invert>},
    {"save", &read_and_run<read_save, &Run::save>},
    {"write BMP", &read_and_run<read_bmp_file, &Run::write_bmp>},
    {"write bytes", &read_and_run<read_raw_file, &Run::write_raw>},
    {"lay out", &read_and_run<read_layout, &Run::lay_out>},
    {"scroll", &read_and_run<read_scroll, &Run::scroll>},
    {"draw", &read_and_run<read_draw, &Run::draw>},
    {"truncate", &read_and_run<&Run::read_truncation, &Run::truncate_file>},
    {"query", &read_and_run<read_query, &Run::query>},
    {"load page", &read_and_run<read_page_load, &Run::load_page>},
    {"write PDF", &read_and_run<read_pdf, &Run::write_pdf>},
};

void Run::step(ByteReader& in) {
    before_ = vcfuzz::snapshot();
    model_.freed.clear();
    host_frees_ = 0;
    const int s = in.byte() % slot_count;
    const Step& chosen = objects_[s] ? steps[in.byte() % std::size(steps)] : construction;
    trace(s, chosen.name);
    chosen.run(*this, s, in);
    check();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vcfuzz::prepare_process();
    static const vcfuzz::ScratchFile scratch("unused");
    ByteReader in(data, size);
    Run run(scratch.folder());
    for (int steps = 0; steps < max_steps && !in.empty(); ++steps) run.step(in);
    run.finish();
    return 0;
}
