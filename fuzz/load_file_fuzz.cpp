// load_file over every decoder: the input is written to a file and loaded. A success must give a well-formed
// page; a failure must leave no image; either way no GDI+ or GDI object and no global block may outlive the call.
// A file of several pages also has its last page loaded, and the page after it asked for, which must leave
// the page in place.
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
            if (pages > 1) {
                const int last = vcfuzz::load_page(image, file.path(), pages - 1);
                VCFUZZ_CHECK(vcfuzz::is_take_in_status(last));
                // A page that fails to decode loses the old one; a frame that can't be selected keeps it.
                if (image.image_is_valid()) {
                    vcfuzz::check_page(image, true);
                    VCFUZZ_CHECK_EQ(vcfuzz::load_page(image, file.path(), pages), status_no_such_page);
                    vcfuzz::check_page(image, true);
                } else {
                    vcfuzz::check_no_image(image);
                }
            }
        } else {
            vcfuzz::check_no_image(image);
        }
        vcfuzz::check_no_handle_outlives(before);
    }
    VCFUZZ_CHECK_EQ(vcfuzz::snapshot().memory.live_blocks, before.memory.live_blocks);
    return 0;
}
