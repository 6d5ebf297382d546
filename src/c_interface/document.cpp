// The C interface's document writer: a Vellumcrafting::CDocumentWriter behind a handle.
#include "c_call.h"
#include "pdf_settings.h"
#include "save_options_of.h"

// Each call forwards to one member of the writer that the handle owns, and that member's status
// goes back to C unchanged. The calls that need the writer's answer run through document_call(),
// which stops a null handle and turns exceptions into statuses. Options and settings are converted
// on the way, with null standing for the defaults. No stage is recorded here, so whether a begin,
// a page or an end comes at the right moment is left to the writer. The page count of a file needs
// no handle and guards itself.
struct vellumcraft_document {
    Vellumcrafting::CDocumentWriter writer;
};

namespace {

using Vellumcrafting::CDocumentWriter;

// The host's format number is cast to the C++ enumeration without a translation table, so the two
// headers must agree or the build stops.
static_assert(VELLUMCRAFT_DOCUMENT_FORMAT_TIFF == CDocumentWriter::document_format_tiff);
static_assert(VELLUMCRAFT_ALL_PAGES == CDocumentWriter::all_pages);

// Calls a member of the writer that answers a status, with the C interface's refusals and catches.
template <typename Call>
int document_call(vellumcraft_document* document, Call&& call) noexcept {
    if (!document) return Vellumcrafting::status_null_pointer;
    try {
        // The lambda runs inside this try block, so an exception from converting options is caught
        // as well as one from the member.
        return call(document->writer);
    } catch (const std::bad_alloc&) {
        return Vellumcrafting::status_out_of_memory;
    } catch (...) {
        // The function is noexcept, so an exception that got past this handler would terminate the
        // host's process.
        return Vellumcrafting::status_save_failed;
    }
}

}  // namespace

vellumcraft_document* VELLUMCRAFT_CALL vellumcraft_document_create(void) {
    // The nothrow form answers a failed allocation with null, which the host has to test for.
    return new (std::nothrow) vellumcraft_document;
}

// Deleting null does nothing, so a handle whose creation failed may be passed here too.
void VELLUMCRAFT_CALL vellumcraft_document_destroy(vellumcraft_document* document) { delete document; }

int VELLUMCRAFT_CALL vellumcraft_document_begin(vellumcraft_document* document, const char* path, UINT length,
                                                int32_t format) {
    return document_call(document, [&](CDocumentWriter& writer) {
        return writer.document_begin(path, length, static_cast<CDocumentWriter::document_format>(format));
    });
}

int VELLUMCRAFT_CALL vellumcraft_document_begin_wide(vellumcraft_document* document, const WCHAR* path,
                                                     int32_t format) {
    return document_call(document, [&](CDocumentWriter& writer) {
        // No length is taken here, so the path has to mark its own end, unlike the narrow form's.
        return writer.document_begin(path, static_cast<CDocumentWriter::document_format>(format));
    });
}

int VELLUMCRAFT_CALL vellumcraft_document_begin_pdf(vellumcraft_document* document, const char* path, UINT length,
                                                    const vellumcraft_pdf_settings* settings) {
    return document_call(document, [&](CDocumentWriter& writer) {
        // The settings object in place of a format picks the PDF overload. Its title and author
        // still point at the host's texts, which must stay valid during the call.
        return writer.document_begin(path, length, vccinterface::pdf_settings_of(settings));
    });
}

int VELLUMCRAFT_CALL vellumcraft_document_begin_pdf_wide(vellumcraft_document* document, const WCHAR* path,
                                                         const vellumcraft_pdf_settings* settings) {
    return document_call(document, [&](CDocumentWriter& writer) {
        return writer.document_begin(path, vccinterface::pdf_settings_of(settings));
    });
}

int VELLUMCRAFT_CALL vellumcraft_document_page_add(vellumcraft_document* document, const vellumcraft_image* image,
                                                   const vellumcraft_save_options* options) {
    return document_call(document, [&](CDocumentWriter& writer) {
        // document_call() tests the document handle alone, so the image is tested here before it
        // is dereferenced. Both returns must keep the same type, or the lambda's return type can't
        // be deduced.
        if (!image) return Vellumcrafting::status_null_pointer;
        return writer.page_add(vccinterface::object_of(*image), vccinterface::save_options_of(options));
    });
}

int VELLUMCRAFT_CALL vellumcraft_document_pages_add_from_file(vellumcraft_document* document, const char* path,
                                                              UINT length, UINT first_page, UINT count) {
    return document_call(
        document, [&](CDocumentWriter& writer) { return writer.pages_add_from_file(path, length, first_page, count); });
}

int VELLUMCRAFT_CALL vellumcraft_document_file_page_count(const char* path, UINT length, UINT* count) {
    // This must come before the try block, because the handler below also writes through count.
    if (!count) return Vellumcrafting::status_null_pointer;
    try {
        return CDocumentWriter::file_page_count_get(path, length, *count);
    } catch (...) {
        *count = 0;
        // The count is zeroed first, so after an exception the host doesn't read a stale or
        // half-made number. Exhausted memory gets this status as well.
        return Vellumcrafting::status_imaging_failed;
    }
}

int VELLUMCRAFT_CALL vellumcraft_document_end(vellumcraft_document* document) {
    return document_call(document, [](CDocumentWriter& writer) { return writer.document_end(); });
}

void VELLUMCRAFT_CALL vellumcraft_document_abandon(vellumcraft_document* document) {
    if (document) document->writer.document_abandon();
}

UINT VELLUMCRAFT_CALL vellumcraft_document_page_count(const vellumcraft_document* document) {
    UINT count = 0;
    // A null handle skips the query and leaves the count at 0, the same answer as for a document
    // without pages.
    if (document) document->writer.page_count_get(count);
    return count;
}
