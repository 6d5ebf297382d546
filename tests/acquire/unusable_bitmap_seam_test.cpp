// The 32-bit rendering GDI+ makes for the library to pack, made unusable through the stand-in's seam: no
// section at all, GetObjectA answering 0, a section with no bits, or rows further apart than four bytes a
// pixel. Every way in refuses it with status_bitmap_query_failed and leaves no page, never packs it.
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <cstring>
#include <string>

#include "acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;
namespace seam = vcplatform::seam;

class UnusableBitmapSeam : public GdiplusTest {
protected:
    void TearDown() override { seam::spoil_next_rendered_section(seam::SectionFault::none); }
};

struct Fault {
    const char* what;
    seam::SectionFault fault;
};
const Fault faults[] = {{"no section made", seam::SectionFault::not_made},
                        {"GetObjectA answers 0", seam::SectionFault::not_described},
                        {"a section with no bits", seam::SectionFault::no_bits},
                        {"rows further apart than 4 x w", seam::SectionFault::wider_rows}};

// A way in: a file loaded (a 24-bit page and a palette one, whose renderings GDI+ makes differently) or a
// host DIB copied.
struct Source {
    const char* what;
    const char* file;  // null: the host DIB
};
const Source sources[] = {{"load_file, 24 bits", "bmp_24bpp_300x150dpi.bmp"},
                          {"load_file, a palette", "png_palette4.png"},
                          {"image_import_DIB", nullptr}};

TEST_F(UnusableBitmapSeam, EveryUnusableRenderingIsRefusedWithNoPage) {
    for (const Fault& f : faults)
        for (const Source& source : sources) {
            SCOPED_TRACE(std::string(f.what) + ", " + source.what);
            // Three pages, at a resolution no source has, zoomed and scrolled, whose block a copy shares.
            CVellumcraft image;
            ASSERT_EQ(load(image, fixture("tiff_3pages_strips.tif")), vc::status_ok);
            image.image_resolution_set(123, 45);
            move_view(image);
            const CVellumcraft copy(image);
            const PageFacts before = facts_of(image);
            const View view = view_of(image);
            HostBlock host(DibBytes(5, 3, 24, BI_RGB, 40, 11811, 2835).rows(std::vector<BYTE>(48, 0x5a)).global());
            const seam::HandleRecord handles = seam::handle_record();

            seam::spoil_next_rendered_section(f.fault);
            const int status = source.file ? load(image, fixture(source.file)) : image.image_import_DIB(host.get());
            EXPECT_EQ(status, vc::status_bitmap_query_failed);

            // No image and a header of zeros; the page count, the resolution, the image rectangle and the view
            // as they were.
            const PageFacts after = facts_of(image);
            EXPECT_FALSE(after.valid);
            EXPECT_EQ(after.block, nullptr);
            EXPECT_EQ(after.width, 0);
            EXPECT_EQ(after.height, 0);
            EXPECT_EQ(after.bits, 0);
            EXPECT_EQ(after.area, 0u);
            EXPECT_EQ(after.pages, before.pages);
            EXPECT_EQ(std::memcmp(&after.rect, &before.rect, sizeof(RECT)), 0);
            EXPECT_EQ(after.dpi_x, before.dpi_x);
            EXPECT_EQ(after.dpi_y, before.dpi_y);
            EXPECT_TRUE(view_of(image) == view);
            // The old page is let go, and the copy keeps it; the section and the decoded bitmap are gone.
            EXPECT_EQ(holders(before.block), 1u);
            EXPECT_TRUE(facts_of(copy) == before);
            const seam::HandleRecord left = seam::handle_record();
            EXPECT_EQ(left.gdi_bitmaps, handles.gdi_bitmaps);
            EXPECT_EQ(left.images, handles.images);
            // The host's block is unlocked and not held.
            EXPECT_EQ(GlobalFlags(host.get()) & 0xffu, 0u);
            EXPECT_EQ(holders(host.get()), 0u);

            // Only that one rendering was spoiled: the next comes out whole.
            EXPECT_EQ(source.file ? load(image, fixture(source.file)) : image.image_import_DIB(host.get()),
                      vc::status_ok);
        }
}

}  // namespace
