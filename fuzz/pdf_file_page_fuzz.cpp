// A file's page into a PDF document, over the headers the document reads itself (JPEG markers, PNG chunks,
// TIFF directories) and every decoder behind them: the input is written to a file and added as its first
// and its second page. Each add answers a status a file's page may answer; a document of the pages that
// went in finishes, and one of none is given up, leaving no file; no GDI+ or GDI object and no global
// block outlives the document.
#include <cstdint>
#include <cstdio>

#include "fuzz_support.h"
#include "output/pdf/pdf_document.h"

using namespace Vellumcrafting;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vcfuzz::prepare_process();
    static const vcfuzz::ScratchFile file("input");
    static const vcfuzz::ScratchFile target("document.pdf");
    file.write(data, size);
    std::remove(target.path().c_str());

    const vcfuzz::PlatformSnapshot before = vcfuzz::snapshot();
    {
        pdf::PdfDocument document;
        VCFUZZ_CHECK_EQ(document.begin(target.path().c_str(), static_cast<UINT>(target.path().size()), {}), status_ok);
        for (UINT page = 0; page < 2; ++page) {
            const std::size_t pages = document.page_count();
            const int status = document.add_file_page(file.path().c_str(), static_cast<UINT>(file.path().size()), page);
            VCFUZZ_CHECK(vcfuzz::is_take_in_status(status) || status == status_no_such_page);
            VCFUZZ_CHECK_EQ(document.page_count(), pages + (status == status_ok ? 1u : 0u));
        }
        if (document.page_count() != 0) {
            VCFUZZ_CHECK_EQ(document.finish(), status_ok);
            std::FILE* written = std::fopen(target.path().c_str(), "rb");
            VCFUZZ_CHECK(written != nullptr);
            if (written) std::fclose(written);
        } else {
            document.abandon();
            VCFUZZ_CHECK(std::fopen(target.path().c_str(), "rb") == nullptr);
        }
        vcfuzz::check_no_handle_outlives(before);
    }
    VCFUZZ_CHECK_EQ(vcfuzz::snapshot().memory.live_blocks, before.memory.live_blocks);
    return 0;
}
