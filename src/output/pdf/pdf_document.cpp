#include "pdf_document.h"

#include "../../frame/wide_path.h"

namespace Vellumcrafting::pdf {

int PdfDocument::begin(const char* path, UINT length, const DocumentSettings& settings) {
    abandon();
    const WidePath wide(path, length);
    if (wide.status() != status_ok) return wide.status();
    return begin(wide.name(), settings);
}

int PdfDocument::begin(const WCHAR* path, const DocumentSettings& settings) {
    abandon();
    if (!out_.open(path)) return status_save_failed;
    settings_ = settings;
    information_ = DocumentInformation{};
    information_.title = settings.title;
    information_.author = settings.author;
    GetSystemTime(&information_.when);
    container_.reset(new (std::nothrow) PdfContainer(out_));
    if (!container_) {
        out_.abandon();
        return status_out_of_memory;
    }
    if (!container_->begin()) {
        abandon();
        return status_save_failed;
    }
    return status_ok;
}

int PdfDocument::add_carried_page(const PageImages& page, ByteSource& source) {
    const PagePlacement placement = place_page(page.width(), page.height(), page.dpi_x, page.dpi_y, settings_.paper);
    // A write that fails leaves the file unusable: the document is given up, as nothing more can be added.
    if (!container_->add_page(page, source, placement)) {
        abandon();
        return status_save_failed;
    }
    return status_ok;
}

TiffPagePlace& PdfDocument::place_in(const WCHAR* path, const SourceFile& source) {
    if (source_path_ != path || source_size_ != source.size()) {
        source_path_ = path;
        source_size_ = source.size();
        tiff_place_ = TiffPagePlace{};
    }
    return tiff_place_;
}

void PdfDocument::forget_source() {
    source_path_.clear();
    source_size_ = 0;
    tiff_place_ = TiffPagePlace{};
}

int PdfDocument::add_file_page(const char* path, UINT length, UINT page) {
    if (!container_) return status_null_pointer;
    const WidePath wide(path, length);
    if (wide.status() != status_ok) return wide.status();
    SourceFile source;
    if (source.open(wide.name())) {
        PageImages carried;
        TiffPagePlace& place = place_in(wide.name(), source);
        if ((page == 0 && (read_jpeg_page(source, carried) || read_png_page(source, carried))) ||
            read_g4_tiff_page(source, page, carried, place))
            return add_carried_page(carried, source);
        if (place.past_last) return status_no_such_page;
    } else {
        forget_source();
    }
    CVellumcraft decoded;
    const int loaded = decoded.load_file_page(path, length, page);
    if (loaded != status_ok) return loaded;
    return add_image_page(decoded);
}

int PdfDocument::add_file_pages(const char* path, UINT length, UINT first, UINT count) {
    if (!container_) return status_null_pointer;
    if (count == 0) return status_no_such_page;
    const PdfContainer::Mark mark = container_->mark();
    UINT added = 0;
    for (UINT page = first; count == all_pages || added < count; ++page) {
        const int status = add_file_page(path, length, page);
        if (status == status_no_such_page && count == all_pages && added > 0) break;
        if (status != status_ok) {
            // A document that could not be written is given up already; one that could takes the pages back.
            if (container_ && !container_->roll_back(mark)) {
                abandon();
                return status_save_failed;
            }
            return status;
        }
        ++added;
    }
    return status_ok;
}

int PdfDocument::add_image_page(const CVellumcraft& image) { return add_image_page(image, save_options{}); }

int PdfDocument::add_image_page(const CVellumcraft& image, const save_options& page_options) {
    if (!container_) return status_null_pointer;
    if (!image.image_is_valid()) return status_null_pointer;
    if (page_options.compression != save_options::compression_default || page_options.quality < 0 ||
        page_options.quality > 100)
        return status_unsupported_save_options;
    save_options options = page_options;
    if (options.quality == 0) options.quality = settings_.quality;
    const save_options::depth_kind depth =
        options.depth == save_options::depth_default ? settings_.depth : options.depth;
    PageImages page;
    CMemoryFile encoded;
    int status = status_ok;
    if (options.quality > 0) {
        // JPEG at the host's quality, grey where every pixel is (or at the depth asked for).
        save_options jpeg;
        jpeg.quality = options.quality;
        jpeg.depth = depth;
        status = image.save_memory(encoded, CVellumcraft::save_mode_jpeg, jpeg);
        MemoryBytes source(std::move(encoded));
        if (status == status_ok && !read_jpeg_page(source, page)) status = status_save_failed;
        return status == status_ok ? add_encoded_page(image, page, source) : status;
    }
    if (depth == save_options::depth_auto || depth == save_options::depth_1) {
        // A black-and-white page (or any page, made one) as CCITT G4 from the TIFF encoder; at auto the
        // encoder refuses a page of other colours.
        save_options bilevel;
        bilevel.compression = save_options::compression_ccitt4;
        bilevel.depth = depth;
        status = image.save_memory(encoded, CVellumcraft::save_mode_tiff, bilevel);
        if (status == status_ok) {
            MemoryBytes source(std::move(encoded));
            TiffPagePlace first;
            // An encoder that wrote other than G4 (Wine's ignores the compression) leaves the page to PNG.
            if (read_g4_tiff_page(source, 0, page, first)) return add_encoded_page(image, page, source);
            page = PageImages{};
        } else if (status != status_unsupported_save_options) {
            return status;
        }
    }
    // Otherwise the PNG encoder's data at the depth: at auto the smallest lossless form of 8-bit grey, a
    // palette of at most 256 colours, or RGB.
    save_options flate;
    flate.depth = depth;
    status = image.save_memory(encoded, CVellumcraft::save_mode_png, flate);
    if (status != status_ok) return status;
    MemoryBytes source(std::move(encoded));
    if (!read_png_page(source, page)) return status_save_failed;
    return add_encoded_page(image, page, source);
}

int PdfDocument::add_encoded_page(const CVellumcraft& image, PageImages& page, ByteSource& source) {
    // The object's own resolution, as the saves hand it to the encoder.
    LONG dpi_x = 0, dpi_y = 0;
    image.image_resolution_get(dpi_x, dpi_y);
    page.dpi_x = dpi_x;
    page.dpi_y = dpi_y;
    return add_carried_page(page, source);
}

int PdfDocument::finish() {
    if (!container_) return status_null_pointer;
    const bool written = container_->finish(information_) && out_.commit();
    container_.reset();
    forget_source();
    if (!written) {
        out_.abandon();
        return status_save_failed;
    }
    return status_ok;
}

void PdfDocument::abandon() {
    forget_source();
    container_.reset();
    out_.abandon();
}

}  // namespace Vellumcrafting::pdf
