// load_file over every decoder: the input is written to a file and loaded. A success must give a well-formed
// page; a failure must leave no image; either way no GDI+ or GDI object and no global block may outlive the call.
#include <cstdint>

#include "fuzz_support.h"

using namespace Vellumcrafting;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vcfuzz::prepare_process();
    static const vcfuzz::ScratchFile file("input");
    file.write(data, size);

    const vcfuzz::PlatformSnapshot before = vcfuzz::snapshot();
    {
        CVellumcraft image;
        const int status = vcfuzz::load(image, file.path());
        VCFUZZ_CHECK(vcfuzz::is_take_in_status(status));
        if (status == status_ok) {
            vcfuzz::check_page(image, true);
            UINT pages = 0;
            image.page_count_get(pages);
            VCFUZZ_CHECK(pages >= 1);
        } else {
            vcfuzz::check_no_image(image);
        }
        vcfuzz::check_no_handle_outlives(before);
    }
    VCFUZZ_CHECK_EQ(vcfuzz::snapshot().memory.live_blocks, before.memory.live_blocks);
    return 0;
}
